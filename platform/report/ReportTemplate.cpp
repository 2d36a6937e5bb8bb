/*
 * Loads, checks and saves a bill template file: a JSON document with a format signature, a
 * version, the page size and margins, and a list of items. load reads the file and hands its bytes
 * to fromJson. fromJson tells damaged files of this format apart from foreign ones, fills in A4
 * defaults, and stops at the first bad item, adding the file path to that item's error. toJson and
 * save write the same layout back out.
 */
#include "ReportTemplate.h"

#include "ReasonedError.h"
#include "ReportError.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Nothing a bill needs comes near this; a bigger file is not one of ours.
constexpr qint64 MaxTemplateBytes = 8 * 1024 * 1024;

QString shown(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// Every message names the file by its absolute path, so a relative path given by the caller still
// points to one clear location.
[[noreturn]] void fail(const QString& path, const QString& what) {
    throw ReportError(QStringLiteral("报表模板“%1”%2").arg(shown(path), what));
}

// An absent key gives fallback. Present values must be numbers from 0 to 2000 mm; anything else
// marks the file as damaged.
double positive(const QJsonObject& o, const char* key, double fallback, const QString& path) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 2000)
        fail(path, QStringLiteral("已损坏:页面属性“%1”不是有效的毫米数。").arg(QLatin1String(key)));
    return v.toDouble();
}

// Only the first 512 bytes are searched, so a signature found further on does not count.
bool looksLikeOurs(const QByteArray& data) {
    // The signature sits in the first lines of every file we write.
    return data.left(512).contains(ReportTemplate::FormatName);
}
} // namespace

ReportTemplate ReportTemplate::load(const QString& path, const QStringList& requiredLabels) {
    QFile file(path);
    if (!file.exists())
        fail(path, QStringLiteral("不存在。"));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("无法读取:%1").arg(file.errorString()));
    // The size is checked before reading, so an oversized file is refused without being loaded
    // into memory.
    if (file.size() > MaxTemplateBytes)
        fail(path, QStringLiteral("不是本系统的报表模板。"));
    return fromJson(file.readAll(), path, requiredLabels);
}

ReportTemplate ReportTemplate::fromJson(const QByteArray& data, const QString& path,
                                        const QStringList& requiredLabels) {
    // A file holding only whitespace gets its own message, as a save cut short can leave one.
    if (data.trimmed().isEmpty())
        fail(path, QStringLiteral("是空文件,可能在写入时被截断。"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // A parse error in a file that carries the signature is reported as damage, with the byte
    // offset. Without the signature, the file is simply called foreign.
    if (error.error != QJsonParseError::NoError) {
        if (looksLikeOurs(data))
            fail(path, QStringLiteral("不完整,文件已被截断或损坏(第 %1 个字节处:%2)。")
                           .arg(error.offset)
                           .arg(error.errorString()));
        fail(path, QStringLiteral("不是本系统的报表模板。"));
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != QLatin1String(FormatName))
        fail(path, QStringLiteral("不是本系统的报表模板。"));
    const QJsonValue versionValue = root.value(QStringLiteral("version"));
    // The version must be a whole number of at least 1; 1.5 fails because toInt does not give back
    // the same value.
    if (!versionValue.isDouble() || versionValue.toDouble() < 1 ||
        versionValue.toDouble() != double(versionValue.toInt()))
        fail(path, QStringLiteral("已损坏:格式版本无法识别。"));
    const int version = versionValue.toInt();
    // Older versions are accepted and read with the current rules; only newer ones are refused.
    if (version > FormatVersion)
        fail(path,
             QStringLiteral("是较新版本的程序制作的(格式版本 %1),本程序只能读取版本 %2 的模板,请升级程序。")
                 .arg(version)
                 .arg(FormatVersion));

    ReportTemplate t;
    const QJsonValue pageValue = root.value(QStringLiteral("page"));
    if (!pageValue.isUndefined() && !pageValue.isObject())
        fail(path, QStringLiteral("已损坏:页面设置无法识别。"));
    const QJsonObject page = pageValue.toObject();
    t.pageSize = QSizeF(positive(page, "width", 210.0, path), positive(page, "height", 297.0, path));
    // A non-object "margins" value gives an empty object, so all four margins fall back to 6.35
    // mm.
    const QJsonObject m = page.value(QStringLiteral("margins")).toObject();
    t.margins = QMarginsF(positive(m, "left", 6.35, path), positive(m, "top", 6.35, path),
                          positive(m, "right", 6.35, path), positive(m, "bottom", 6.35, path));
    // The margins must leave room: a 210 mm width with left and right margins adding up to 210 mm
    // or more is refused.
    if (t.printableSize().width() <= 0 || t.printableSize().height() <= 0)
        fail(path, QStringLiteral("已损坏:页边距大于纸张。"));

    const QJsonValue itemsValue = root.value(QStringLiteral("items"));
    if (!itemsValue.isArray())
        fail(path, QStringLiteral("已损坏:缺少项目列表。"));
    const QJsonArray items = itemsValue.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isObject())
            fail(path, QStringLiteral("已损坏:第 %1 项无法识别。").arg(i + 1));
        try {
            // Positions are counted from 1 in messages. ReportItem's own message, which starts
            // with this position, is wrapped in the file's message.
            t.items.append(ReportItem::fromJson(items[i].toObject(), QStringLiteral("第 %1 项").arg(i + 1)));
        } catch (const ReportError& e) {
            fail(path, QStringLiteral("已损坏:%1。").arg(e.message()));
        }
    }
    // indexOf is case-insensitive and returns the first match, so a required label counts as
    // present only if that first item with the name is a label.
    for (const QString& name : requiredLabels) {
        const int i = t.indexOf(name);
        if (i < 0 || t.items[i].kind != ReportItem::Kind::Label)
            fail(path, QStringLiteral("缺少标签 %1,无法打印。").arg(name));
    }
    return t;
}

QByteArray ReportTemplate::toJson() const {
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(FormatName));
    root.insert(QStringLiteral("version"), FormatVersion);
    QJsonObject page;
    page.insert(QStringLiteral("width"), pageSize.width());
    page.insert(QStringLiteral("height"), pageSize.height());
    QJsonObject m;
    m.insert(QStringLiteral("left"), margins.left());
    m.insert(QStringLiteral("top"), margins.top());
    m.insert(QStringLiteral("right"), margins.right());
    m.insert(QStringLiteral("bottom"), margins.bottom());
    page.insert(QStringLiteral("margins"), m);
    root.insert(QStringLiteral("page"), page);
    QJsonArray list;
    for (const ReportItem& item : items)
        list.append(item.toJson());
    root.insert(QStringLiteral("items"), list);
    // Indented output puts the "format" signature near the start of the file, where looksLikeOurs
    // looks for it.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void ReportTemplate::save(const QString& path) const {
    try {
        // Errors from SafeFile are rethrown as ReportError with the template's path added, so
        // callers catch one error type.
        SafeFile::writeWhole(path, toJson());
    } catch (const ReasonedError& e) {
        throw ReportError(QStringLiteral("报表模板“%1”无法保存:%2").arg(shown(path), e.message()));
    }
}

QSizeF ReportTemplate::printableSize() const {
    return {pageSize.width() - margins.left() - margins.right(),
            pageSize.height() - margins.top() - margins.bottom()};
}

// Names are compared without case, so "Box1" and "box1" count as the same name.
int ReportTemplate::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Counts up from 1 until a name is free; if "box1" and "box2" exist, "box3" is returned. The loop
// always ends because only a finite number of items exist.
QString ReportTemplate::freeName(const QString& prefix) const {
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (indexOf(name) < 0)
            return name;
    }
}
