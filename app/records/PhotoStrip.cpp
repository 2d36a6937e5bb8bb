/*
 * Builds the photo strip for one family table and keeps it in step with a data set. setSource ties
 * the data set's row, state, batch and open signals to refresh, which reloads the current record's
 * thumbnails from PhotoStore and fills m_ids in list order. Every action (add, view, cover, move,
 * delete, save) works on m_ids by the list's selected row, writes through PhotoStore at once and
 * then calls refresh, so m_ids and the list rows must keep the same length and order.
 * enableButtons derives which buttons are usable from m_recordId and the selection.
 */
#include "PhotoStrip.h"

#include "BatchDataSet.h"
#include "ErrorGuard.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "PhotoImport.h"
#include "PhotoStore.h"
#include "PhotoViewer.h"
#include "ReportItem.h"
#include "Session.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Each list item's photo id is stored under this role in refresh.
constexpr int kIdRole = Qt::UserRole + 1;

// Every PhotoStore call goes through the current session's connection, looked up at each call
// rather than held.
DatabaseConnection& connection() {
    return Session::current().ADOConnection1;
}

// Only local-file URLs count; web links alone give an empty list, and the callers then fall back
// to image data or do nothing.
QStringList localImages(const QMimeData* mime) {
    QStringList paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}
} // namespace

PhotoStrip::PhotoStrip(const QString& familyTable, QWidget* parent) : QWidget(parent), m_table(familyTable) {
    setObjectName(QStringLiteral("PhotoStrip"));
    setAcceptDrops(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 2, 10, 2);
    outer->setSpacing(2);
    auto* head = new QHBoxLayout;
    // The head row must be the outer layout's first item before any addButton call, because
    // addButton finds it through itemAt(0).
    outer->addLayout(head);
    auto* title = new QLabel(QStringLiteral("照片"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("LbPhotoSize"));
    m_size->setAccessibleName(QStringLiteral("照片数量"));
    head->addWidget(m_size);
    head->addStretch(1);
    // Each button goes into m_buttons, which enableButtons and button() scan by caption text, so
    // captions must stay distinct.
    addButton(addCaption(), &PhotoStrip::AddClick);
    addButton(QStringLiteral("查看"), &PhotoStrip::ViewClick);
    addButton(QStringLiteral("设为封面"), &PhotoStrip::CoverClick);
    m_buttons << new QPushButton(QStringLiteral("左移"), this)
              << new QPushButton(QStringLiteral("右移"), this);
    // The two move buttons were just appended, so size()-2+i picks them; i of 0 moves left (-1), i
    // of 1 moves right (+1).
    for (int i : {0, 1}) {
        QPushButton* b = m_buttons[m_buttons.size() - 2 + i];
        b->setAccessibleName(b->text());
        b->setObjectName(b->text());
        head->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                ErrorGuard::wrap(this, [this, i](bool) { MoveClick(i == 0 ? -1 : 1); }));
    }
    addButton(QStringLiteral("删除照片"), &PhotoStrip::DeleteClick);
    QPushButton* save = new QPushButton(QStringLiteral("保存照片"), this);
    QPushButton* saveAll = new QPushButton(QStringLiteral("全部保存"), this);
    for (QPushButton* b : {save, saveAll}) {
        b->setAccessibleName(b->text());
        b->setObjectName(b->text());
        head->addWidget(b);
        m_buttons << b;
        connect(b, &QPushButton::clicked, this,
                ErrorGuard::wrap(this, [this, all = b == saveAll](bool) { SaveClick(all); }));
    }
    QPushButton* card = new QPushButton(QStringLiteral("推广单"), this);
    card->setAccessibleName(card->text());
    card->setObjectName(QStringLiteral("TbPrintCard"));
    card->setToolTip(QStringLiteral("打印房源推广单"));
    head->addWidget(card);
    m_buttons << card;
    connect(card, &QPushButton::clicked, this, [this] { emit printCardRequested(); });

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LvPhotos"));
    m_list->setAccessibleName(QStringLiteral("照片"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    // Static movement and no drag or drop on the list itself: order changes only through the move
    // buttons and keys, and drops are taken by the strip widget.
    m_list->setMovement(QListView::Static);
    m_list->setDragEnabled(false);
    m_list->setAcceptDrops(false);
    m_list->setIconSize(QSize(PhotoStore::thumbnailSide / 2, PhotoStore::thumbnailSide / 2));
    m_list->setSpacing(4);
    // The height fits one row of half-size icons plus 44 pixels for the text under each icon and
    // the scroll bar.
    m_list->setFixedHeight(PhotoStore::thumbnailSide / 2 + 44);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filter lets Delete and Ctrl+Left/Right act on the list before the list handles those
    // keys itself.
    m_list->installEventFilter(this);
    outer->addWidget(m_list);
    connect(m_list, &QListWidget::itemActivated, this,
            ErrorGuard::wrap(this, [this](QListWidgetItem*) { ViewClick(); }));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { enableButtons(); });
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // WidgetWithChildrenShortcut makes the paste key work while focus is anywhere inside the
    // strip, including the list.
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, ErrorGuard::wrap(this, [this] { this->paste(); }));
    // The buttons as wide as their captions, not the style's wider least width: beside the
    // follow-ups the strip leaves them the room they need at 1280x800.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 14);
    // With m_recordId still 0 this disables every button until a saved record is loaded.
    enableButtons();
}

QPushButton* PhotoStrip::addButton(const QString& caption, void (PhotoStrip::*handler)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(caption);
    b->setAccessibleName(caption);
    // The casts rely on the constructor's layout: a QVBoxLayout whose first item is the head
    // QHBoxLayout.
    static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout())->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            ErrorGuard::wrap(this, [this, handler](bool) { (this->*handler)(); }));
    m_buttons << b;
    return b;
}

// Matches the current caption text; null when no button has it.
QPushButton* PhotoStrip::button(const QString& caption) const {
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void PhotoStrip::setSource(BatchDataSet* data) {
    m_data = data;
    // Photos are read when the record shown changes (another row, a new row saved), not at every
    // edit of the same record.
    const auto follow = [this] {
        // isVisible keeps a hidden strip from reading photos; showEvent refreshes it when it
        // appears.
        if (isVisible() && currentId() != m_recordId)
            ErrorGuard::run(this, [this] { refresh(); });
    };
    connect(data, &BatchDataSet::currentRowChanged, this, follow);
    connect(data, &BatchDataSet::stateChanged, this, follow);
    connect(data, &BatchDataSet::batchSent, this, follow);
    // A reopened data set refreshes even when the same id stays current, so photos changed
    // meanwhile are shown.
    connect(data, &BatchDataSet::opened, this, [this] {
        if (isVisible())
            ErrorGuard::run(this, [this] { refresh(); });
    });
}

qint64 PhotoStrip::currentId() const {
    if (!m_data || m_data->currentRow() < 0)
        return 0;
    const QVariant id = m_data->value(QStringLiteral("ID"));
    return id.isNull() ? 0 : id.toLongLong();
}

void PhotoStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ErrorGuard::run(this, [this] { refresh(); });
}

void PhotoStrip::refresh() {
    const qint64 id = currentId();
    // The selection survives only a reload of the same record; e.g. with row 3 selected, setting a
    // cover keeps row 3, while another record starts at row 0.
    const int keep = id == m_recordId ? m_list->currentRow() : 0;
    // Set before the early return so enableButtons and the handlers see 0 for an unsaved row.
    m_recordId = id;
    m_list->clear();
    m_ids.clear();
    if (id <= 0) {
        m_size->setText(QStringLiteral("保存房源后可添加照片"));
        enableButtons();
        return;
    }
    // Items are appended in the order the entries come, and m_ids in the same order, so list row i
    // matches m_ids[i].
    const std::vector<PhotoStore::Entry> photos = PhotoStore::list(connection(), m_table, id);
    qint64 bytes = 0;
    for (const PhotoStore::Entry& e : photos) {
        QPixmap thumb;
        thumb.loadFromData(e.thumbnail, "JPEG");
        const QString text =
            e.cover ? QStringLiteral("%1 封面").arg(e.position) : QString::number(e.position);
        auto* item = new QListWidgetItem(QIcon(thumb), text, m_list);
        item->setData(kIdRole, e.id);
        item->setToolTip(QStringLiteral("%1 × %2，%3 KB，%4 %5")
                             .arg(e.width)
                             .arg(e.height)
                             .arg((e.bytes + 1023) / 1024)
                             .arg(e.added, e.userCode));
        item->setData(Qt::AccessibleTextRole, e.cover ? QStringLiteral("照片 %1（封面）").arg(e.position)
                                                      : QStringLiteral("照片 %1").arg(e.position));
        m_ids.push_back(e.id);
        bytes += e.bytes;
    }
    m_size->setText(PhotoStore::describeSize(int(photos.size()), bytes));
    if (!photos.empty())
        m_list->setCurrentRow(std::clamp(keep, 0, int(photos.size()) - 1));
    enableButtons();
}

void PhotoStrip::enableButtons() {
    const bool record = m_recordId > 0;
    const bool one = record && m_list->currentRow() >= 0;
    // The add and card buttons need only a saved record, save-all also needs at least one photo,
    // and every other button needs a selected photo.
    for (QPushButton* b : m_buttons) {
        const QString t = b->text();
        if (t == addCaption() || t == QStringLiteral("推广单"))
            b->setEnabled(record);
        else if (t == QStringLiteral("全部保存"))
            b->setEnabled(record && !m_ids.empty());
        else
            b->setEnabled(one);
    }
}

int PhotoStrip::selected() const {
    return m_list->currentRow();
}

void PhotoStrip::select(int index) {
    m_list->setCurrentRow(index);
}

// Inserts the pictures under photoKey(1), photoKey(2) and so on, in the order PhotoStore::pictures
// returns them; an unsaved record adds nothing.
void PhotoStrip::addToRecord(QVariantMap& record, int count) const {
    if (m_recordId <= 0)
        return;
    const QList<QByteArray> pictures = PhotoStore::pictures(connection(), m_table, m_recordId, count);
    for (int i = 0; i < pictures.size(); ++i)
        record.insert(ReportItem::photoKey(i + 1), pictures[i]);
}

void PhotoStrip::AddClick() {
    if (m_recordId <= 0)
        return;
    QFileDialog dialog(window(), QStringLiteral("添加照片"));
    dialog.setObjectName(QStringLiteral("PhotoFiles"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(PhotoImport::fileFilter());
    if (ModalSeam::exec(&dialog) != QDialog::Accepted)
        return;
    addFiles(dialog.selectedFiles());
}

void PhotoStrip::addFiles(const QStringList& paths) {
    if (m_recordId <= 0 || paths.isEmpty())
        return;
    // Many or large pictures take a while: the clerk sees how far it is and may stop.
    QProgressDialog progress(QStringLiteral("正在添加照片…"), QStringLiteral("取消"), 0, int(paths.size()),
                             window());
    progress.setObjectName(QStringLiteral("PhotoProgress"));
    progress.setWindowTitle(QStringLiteral("添加照片"));
    progress.setWindowModality(Qt::WindowModal);
    // A single file shows the progress only if it takes over a second; several files show it at
    // once.
    progress.setMinimumDuration(paths.size() > 1 ? 0 : 1000);
    // The callback updates the dialog, lets events run so Cancel can be clicked, and returns
    // whether to go on.
    PhotoImport::Batch batch = PhotoImport::prepareAll(paths, [&](int done, int total) {
        progress.setValue(done);
        progress.setLabelText(QStringLiteral("正在添加照片… %1 / %2").arg(done).arg(total));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    // A cancelled batch stores nothing, not even the photos prepared before the cancel.
    if (batch.cancelled)
        return;
    // Refused files are reported together, one per line, and the rest are still stored.
    if (!batch.refused.isEmpty())
        MessageBoxService::refuse(this, batch.refused.join(u'\n'));
    store(std::move(batch.photos));
}

void PhotoStrip::addImage(const QImage& image) {
    if (m_recordId <= 0)
        return;
    PhotoImport::Result r = PhotoImport::prepare(image);
    if (!r.error.isEmpty()) {
        MessageBoxService::refuse(this, r.error);
        return;
    }
    store({std::move(r.photo)});
}

void PhotoStrip::store(std::vector<PreparedPhoto> photos) {
    if (photos.empty())
        return;
    qint64 bytes = 0;
    for (const PreparedPhoto& p : photos)
        bytes += p.jpeg.size();
    DatabaseConnection& c = connection();
    // The added size is checked against the database's photo limit; declining the question stores
    // none of the photos.
    if (PhotoStore::exceedsLimit(c, bytes) &&
        !MessageBoxService::ask(this,
                                QStringLiteral("数据库中的照片将超过设定的 %1 MB，是否仍然添加？")
                                    .arg(PhotoStore::limitBytes(c) / (1024 * 1024)),
                                QStringLiteral("询问")))
        return;
    PhotoStore::add(c, m_table, m_recordId, photos, Session::current().CurrentUser.UserCode);
    // first is the photo count before adding; e.g. with 3 photos, adding 2 selects row 3 after the
    // refresh.
    const int first = int(m_ids.size());
    refresh();
    select(first);
}

void PhotoStrip::ViewClick() {
    const int at = selected();
    if (at < 0)
        return;
    // The callback captures its own copy of the ids, so the viewer's indexes keep pointing at the
    // photos it was opened with.
    const std::vector<qint64> ids = m_ids;
    PhotoViewer viewer(
        int(ids.size()), at, [ids](int i) { return PhotoStore::picture(connection(), ids[size_t(i)]); },
        window());
    ModalSeam::exec(&viewer);
    // The strip's selection follows the last photo shown in the viewer.
    select(viewer.current());
}

void PhotoStrip::CoverClick() {
    const int at = selected();
    if (at < 0)
        return;
    // m_ids[at] is valid because refresh fills m_ids alongside the list rows.
    PhotoStore::setCover(connection(), m_ids[size_t(at)]);
    refresh();
}

void PhotoStrip::MoveClick(int delta) {
    const int at = selected();
    if (at < 0)
        return;
    PhotoStore::move(connection(), m_ids[size_t(at)], delta);
    refresh();
    // The selection follows the moved photo; the clamp keeps it in range, e.g. moving row 0 left
    // stays on row 0.
    select(std::clamp(at + delta, 0, int(m_ids.size()) - 1));
}

void PhotoStrip::DeleteClick() {
    const int at = selected();
    if (at < 0 || !MessageBoxService::ask(this, deleteQuestion()))
        return;
    PhotoStore::remove(connection(), m_ids[size_t(at)]);
    refresh();
    // With photos left, the selection stays at the same place or moves to the new last one; e.g.
    // deleting row 2 of 3 selects row 1.
    if (!m_ids.empty())
        select(std::min(at, int(m_ids.size()) - 1));
}

// Gives the file-name base for saved photos: the trimmed 收件号 of the current row, or the record id
// when that is empty or there is no data set.
QString PhotoStrip::recordName() const {
    const QString bill = m_data ? m_data->value(QStringLiteral("收件号")).toString().trimmed() : QString();
    return bill.isEmpty() ? QString::number(m_recordId) : bill;
}

// all saves every photo of the record; otherwise only the selected one is saved, and with nothing
// selected nothing happens.
void PhotoStrip::SaveClick(bool all) {
    std::vector<qint64> ids;
    if (all)
        ids = m_ids;
    else if (selected() >= 0)
        ids.push_back(m_ids[size_t(selected())]);
    if (ids.empty())
        return;
    QFileDialog dialog(window(), QStringLiteral("保存照片到文件夹"));
    dialog.setObjectName(QStringLiteral("PhotoFolder"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // An accepted dialog with no folder chosen also stops.
    if (ModalSeam::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().first();
    const QStringList saved = PhotoStore::saveToFolder(connection(), ids, folder, recordName());
    MessageBoxService::inform(this, QStringLiteral("已保存 %1 张照片到 %2").arg(saved.size()).arg(folder));
}

void PhotoStrip::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // Local files win over image data when the clipboard holds both; a paste with neither does
    // nothing.
    if (mime->hasUrls() && !localImages(mime).isEmpty())
        addFiles(localImages(mime));
    else if (mime->hasImage())
        addImage(qvariant_cast<QImage>(mime->imageData()));
}

void PhotoStrip::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    // Accepting only here decides whether a drop is allowed: with no saved record, or no local
    // file and no image, the drop is refused.
    if (m_recordId > 0 && ((mime->hasUrls() && !localImages(mime).isEmpty()) || mime->hasImage()))
        event->acceptProposedAction();
}

void PhotoStrip::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    // A drop event arrives only after dragEnterEvent accepted it, so the record and content are
    // not checked again.
    event->acceptProposedAction();
    ErrorGuard::run(this, [&] {
        if (mime->hasUrls() && !localImages(mime).isEmpty())
            addFiles(localImages(mime));
        else if (mime->hasImage())
            addImage(qvariant_cast<QImage>(mime->imageData()));
    });
}

bool PhotoStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool taken = true;
        // Delete asks before removing, as the button does; handled keys stop here, and all other
        // keys reach the list.
        if (key->key() == Qt::Key_Delete)
            ErrorGuard::run(this, [this] { DeleteClick(); });
        else if (key->modifiers() & Qt::ControlModifier && key->key() == Qt::Key_Left)
            ErrorGuard::run(this, [this] { MoveClick(-1); });
        else if (key->modifiers() & Qt::ControlModifier && key->key() == Qt::Key_Right)
            ErrorGuard::run(this, [this] { MoveClick(1); });
        else
            taken = false;
        if (taken)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
