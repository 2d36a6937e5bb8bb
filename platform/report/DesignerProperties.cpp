/*
 * Builds the report designer's property form and converts between a ReportItem and its editors.
 * setItem copies the item into m_item, shows only the rows that apply to its kind and fills every
 * editor while m_loading is set. Any later user change runs edited(), which writes the editors
 * back into m_item and emits the whole item through itemEdited. The looks map one font choice to a
 * list of fallback families, and familiesFor and choiceFor translate between the two forms.
 * Horizontal and Vertical pair each alignment caption with its Qt flag by index.
 */
#include "DesignerProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// A font choice shown under name, and the family list an item stores when it is picked.
struct Look {
    const char* name;
    QStringList families;
};
// Built once on first call. The font combo and both converters read this same list, so a look
// added here appears in all three.
const QList<Look>& looks() {
    static const QList<Look> list{
        {"宋体", {QStringLiteral("AR PL UMing CN"), QStringLiteral("宋体")}},
        {"楷体", {QStringLiteral("AR PL UKai CN"), QStringLiteral("楷体_GB2312"), QStringLiteral("楷体")}},
    };
    return list;
}

// Indexed by int(ReportItem::Kind), so its order must follow the enum's order.
const char* const Kinds[] = {"标签", "字段", "线条", "方框", "图片"};

struct Choice {
    const char* caption;
    Qt::AlignmentFlag flag;
};
// Horizontal and Vertical each have three entries. setItem and edited index them 0 to 2 in step
// with the rows of m_align and m_valign.
const Choice Horizontal[] = {
    {"左对齐", Qt::AlignLeft}, {"居中", Qt::AlignHCenter}, {"右对齐", Qt::AlignRight}};
const Choice Vertical[] = {{"靠上", Qt::AlignTop}, {"居中", Qt::AlignVCenter}, {"靠下", Qt::AlignBottom}};
} // namespace

// A look's name gives its whole family list; for example, 楷体 gives three families. Any other
// non-empty name gives a one-element list of itself, and an empty name gives an empty list.
QStringList DesignerProperties::familiesFor(const QString& choice) {
    for (const Look& look : looks())
        if (choice == QString::fromUtf8(look.name))
            return look.families;
    return choice.isEmpty() ? QStringList() : QStringList{choice};
}

// Inverse of familiesFor. Only a list equal to a look's, in content and order, maps back to the
// look's name. Otherwise the first family is shown, or an empty string for an empty list. A
// reordered 宋体 list therefore shows as its first family.
QString DesignerProperties::choiceFor(const QStringList& families) {
    for (const Look& look : looks())
        if (families == look.families)
            return QString::fromUtf8(look.name);
    return families.value(0);
}

DesignerProperties::DesignerProperties(const QStringList& columns, QWidget* parent) : QWidget(parent) {
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_kind = new QLineEdit;
    m_kind->setReadOnly(true);
    m_name = new QLineEdit;
    m_text = new QLineEdit;
    m_column = new QComboBox;
    m_column->addItems(columns);
    m_format = new QComboBox;
    m_format->setEditable(true);
    // The empty first entry lets a field have no format. The box is editable, so any other text is
    // kept as typed.
    m_format->addItems({QString(), QStringLiteral("date:yyyy-MM-dd"), QStringLiteral("date:yyyy年M月d日"),
                        QStringLiteral("money:2"), QStringLiteral("money:0"), QStringLiteral("number:0"),
                        QStringLiteral("yesno")});
    m_font = new QComboBox;
    for (const Look& look : looks())
        m_font->addItem(QString::fromUtf8(look.name));
    // The looks come first, then a separator, then every installed family. The separator has empty
    // text, and edited() leaves the families unchanged when the current text is empty.
    m_font->insertSeparator(m_font->count());
    m_font->addItems(QFontDatabase::families());
    m_size = new QDoubleSpinBox;
    // Font size in points, 4 to 72, in half-point steps.
    m_size->setRange(4, 72);
    m_size->setSingleStep(0.5);
    m_size->setDecimals(1);
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_underline = new QCheckBox(QStringLiteral("下划线"));
    m_align = new QComboBox;
    for (const Choice& c : Horizontal)
        m_align->addItem(QString::fromUtf8(c.caption));
    m_valign = new QComboBox;
    for (const Choice& c : Vertical)
        m_valign->addItem(QString::fromUtf8(c.caption));
    m_wrap = new QCheckBox(QStringLiteral("自动换行"));
    m_padding = millimetres(20);
    m_x = millimetres(1000);
    // Position minimums of -100 mm let an item start left of or above the page edge; the other
    // millimetre boxes stop at 0.
    m_x->setMinimum(-100);
    m_y = millimetres(1000);
    m_y->setMinimum(-100);
    m_width = millimetres(1000);
    m_height = millimetres(1000);
    m_pen = millimetres(10);
    // Pen width goes up to 10 mm in tenths of a millimetre.
    m_pen->setSingleStep(0.1);
    m_fill = new QLineEdit;
    m_fill->setPlaceholderText(QStringLiteral("#rrggbb,空为不填充"));
    m_file = new QLineEdit;
    m_photo = new QComboBox;
    m_photo->addItems({QStringLiteral("图片文件"), QStringLiteral("封面照片"), QStringLiteral("照片 2"),
                       QStringLiteral("照片 3"), QStringLiteral("照片 4")});

    auto* hint = new QLabel(QStringLiteral("在页面上单击一个项目,这里显示它的属性。"));
    hint->setWordWrap(true);
    m_hint = hint;
    // The hint spans a whole row and is shown only while no item is selected.
    m_form->addRow(hint);
    addRow(QStringLiteral("类型"), m_kind);
    addRow(QStringLiteral("名称"), m_name);
    addRow(QStringLiteral("文字"), m_text);
    addRow(QStringLiteral("字段"), m_column);
    addRow(QStringLiteral("格式"), m_format);
    addRow(QStringLiteral("字体"), m_font);
    addRow(QStringLiteral("字号"), m_size);
    addRow(QString(), m_bold);
    addRow(QString(), m_italic);
    addRow(QString(), m_underline);
    addRow(QStringLiteral("水平对齐"), m_align);
    addRow(QStringLiteral("垂直对齐"), m_valign);
    addRow(QString(), m_wrap);
    addRow(QStringLiteral("左右留白"), m_padding);
    addRow(QStringLiteral("左侧位置"), m_x);
    addRow(QStringLiteral("顶端位置"), m_y);
    addRow(QStringLiteral("宽度"), m_width);
    addRow(QStringLiteral("高度"), m_height);
    addRow(QStringLiteral("线宽"), m_pen);
    addRow(QStringLiteral("填充颜色"), m_fill);
    addRow(QStringLiteral("图片来源"), m_photo);
    addRow(QStringLiteral("图片文件"), m_file);

    // textEdited fires only for user typing, not for setText in setItem. The combo boxes, check
    // boxes and spin boxes also signal on programmatic changes, which m_loading filters out.
    for (QLineEdit* e : {m_name, m_text, m_fill, m_file})
        connect(e, &QLineEdit::textEdited, this, &DesignerProperties::edited);
    connect(m_column, &QComboBox::currentIndexChanged, this, &DesignerProperties::edited);
    connect(m_format, &QComboBox::currentTextChanged, this, &DesignerProperties::edited);
    connect(m_font, &QComboBox::currentIndexChanged, this, &DesignerProperties::edited);
    for (QComboBox* c : {m_align, m_valign, m_photo})
        connect(c, &QComboBox::currentIndexChanged, this, &DesignerProperties::edited);
    for (QCheckBox* c : {m_bold, m_italic, m_underline, m_wrap})
        connect(c, &QCheckBox::toggled, this, &DesignerProperties::edited);
    for (QDoubleSpinBox* s : {m_size, m_padding, m_x, m_y, m_width, m_height, m_pen})
        connect(s, &QDoubleSpinBox::valueChanged, this, &DesignerProperties::edited);
    // Starts with every property row hidden and the hint shown.
    setItem(nullptr);
}

// A spin box for a length in millimetres from 0 to maximum, with two decimals and half-millimetre
// steps.
QDoubleSpinBox* DesignerProperties::millimetres(double maximum) {
    auto* s = new QDoubleSpinBox;
    s->setRange(0, maximum);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" 毫米"));
    return s;
}

void DesignerProperties::addRow(const QString& caption, QWidget* editor) {
    // Accessible names as everywhere in the program: the label's text, or the check box's caption.
    if (caption.isEmpty()) {
        // An empty caption is used only for check boxes: the editor is cast to QCheckBox to read
        // its caption, so any other widget needs a caption.
        editor->setAccessibleName(static_cast<QCheckBox*>(editor)->text());
        m_form->addRow(editor);
        return;
    }
    editor->setAccessibleName(caption);
    // The caption also becomes the object name, so each editor can be found by its caption.
    editor->setObjectName(caption);
    auto* label = new QLabel(caption + QStringLiteral(":"));
    label->setBuddy(editor);
    m_form->addRow(label, editor);
}

void DesignerProperties::setRowVisible(QWidget* editor, bool visible) {
    m_form->setRowVisible(editor, visible);
}

// m_loading stays true while the editors are filled, so the change signals they fire return early
// in edited() instead of emitting a half-loaded item.
void DesignerProperties::setItem(const ReportItem* item, bool nameLocked) {
    m_loading = true;
    const bool any = item != nullptr;
    // The panel works on its own copy, so later changes to the caller's item do not reach the
    // panel until the next setItem.
    m_item = any ? *item : ReportItem();
    m_hasItem = any;
    setRowVisible(m_hint, !any);
    const bool text = any && m_item.isText();
    const bool field = any && m_item.kind == ReportItem::Kind::Field;

    setRowVisible(m_kind, any);
    setRowVisible(m_name, any);
    setRowVisible(m_text, any && m_item.kind == ReportItem::Kind::Label);
    setRowVisible(m_column, field);
    setRowVisible(m_format, field);
    for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_size, m_bold, m_italic, m_underline, m_align,
                                                      m_valign, m_wrap, m_padding})
        setRowVisible(w, text);
    for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_width, m_height})
        setRowVisible(w, any);
    // Pen width is offered for every kind for which isText() is false.
    setRowVisible(m_pen, any && !text);
    setRowVisible(m_fill, any && m_item.kind == ReportItem::Kind::Box);
    setRowVisible(m_photo, any && m_item.kind == ReportItem::Kind::Picture);
    // The file row appears only when the picture's source is index 0, the image-file choice; other
    // indices name record photos.
    setRowVisible(m_file, any && m_item.kind == ReportItem::Kind::Picture && m_item.photo == 0);

    if (any) {
        m_kind->setText(QString::fromUtf8(Kinds[int(m_item.kind)]));
        m_name->setText(m_item.name);
        m_name->setReadOnly(nameLocked);
        m_text->setText(m_item.text);
        int c = m_column->findText(m_item.column);
        // A field whose column is not among the offered columns gets it appended, so the stored
        // name is shown rather than a blank. For other kinds c may stay -1, and the combo shows
        // nothing.
        if (c < 0 && field) {
            m_column->addItem(m_item.column);
            c = m_column->count() - 1;
        }
        m_column->setCurrentIndex(c);
        m_format->setCurrentText(m_item.format);
        const QString font = choiceFor(m_item.fontFamilies);
        int f = m_font->findText(font);
        // The same holds for fonts: a family that is not installed is appended at the end, so the
        // stored choice is still shown.
        if (f < 0 && !font.isEmpty()) {
            m_font->addItem(font);
            f = m_font->count() - 1;
        }
        m_font->setCurrentIndex(f);
        m_size->setValue(m_item.fontSize);
        m_bold->setChecked(m_item.bold);
        m_italic->setChecked(m_item.italic);
        m_underline->setChecked(m_item.underline);
        // Each combo moves to the entry whose flag is set in the alignment. For example,
        // AlignRight | AlignVCenter selects index 2 in m_align and index 1 in m_valign.
        for (int i = 0; i < 3; ++i) {
            if (m_item.alignment & Horizontal[i].flag)
                m_align->setCurrentIndex(i);
            if (m_item.alignment & Vertical[i].flag)
                m_valign->setCurrentIndex(i);
        }
        m_wrap->setChecked(m_item.wordWrap);
        m_padding->setValue(m_item.padding);
        m_x->setValue(m_item.rect.x());
        m_y->setValue(m_item.rect.y());
        m_width->setValue(m_item.rect.width());
        m_height->setValue(m_item.rect.height());
        m_pen->setValue(m_item.penWidth);
        m_fill->setText(m_item.fill);
        m_file->setText(m_item.file);
        // A photo past the choices offered (written by hand in the file) is added as it is.
        while (m_photo->count() <= m_item.photo)
            m_photo->addItem(QStringLiteral("照片 %1").arg(m_photo->count()));
        // For example, with five entries and photo 6, the loop appends 照片 5 and 照片 6, so index 6
        // exists.
        m_photo->setCurrentIndex(m_item.photo);
    }
    m_loading = false;
}

// Runs on each editor change and updates only the fields that belong to the item's kind, so values
// in hidden rows do not reach the item. The exception is rect, which is rebuilt from the four
// position and size boxes for every kind.
void DesignerProperties::edited() {
    if (m_loading || !m_hasItem)
        return;
    ReportItem& i = m_item;
    i.name = m_name->text().trimmed();
    if (i.kind == ReportItem::Kind::Label)
        i.text = m_text->text();
    if (i.kind == ReportItem::Kind::Field) {
        // An empty column or font text leaves the stored value unchanged rather than clearing it.
        if (!m_column->currentText().isEmpty())
            i.column = m_column->currentText();
        i.format = m_format->currentText().trimmed();
    }
    if (i.isText()) {
        if (!m_font->currentText().isEmpty())
            i.fontFamilies = familiesFor(m_font->currentText());
        i.fontSize = m_size->value();
        i.bold = m_bold->isChecked();
        i.italic = m_italic->isChecked();
        i.underline = m_underline->isChecked();
        // qMax guards against an index of -1, which a combo reports when it has no current entry.
        i.alignment = Horizontal[qMax(0, m_align->currentIndex())].flag |
                      Vertical[qMax(0, m_valign->currentIndex())].flag;
        i.wordWrap = m_wrap->isChecked();
        i.padding = m_padding->value();
    } else {
        i.penWidth = m_pen->value();
    }
    if (i.kind == ReportItem::Kind::Box)
        i.fill = m_fill->text().trimmed();
    if (i.kind == ReportItem::Kind::Picture) {
        i.file = m_file->text().trimmed();
        i.photo = std::max(0, m_photo->currentIndex());
        // Switching the source to or from the image file shows or hides the file row at once,
        // without a new setItem.
        setRowVisible(m_file, i.photo == 0);
    }
    i.rect = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    // Receivers get the whole item. The panel keeps editing its own copy, so a receiver that
    // rejects part of a change must call setItem to show the kept value.
    emit itemEdited(i);
}
