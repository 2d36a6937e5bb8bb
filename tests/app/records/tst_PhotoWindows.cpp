/*
 * Runs Qt Test checks on the photo strip of the lease and sale detail windows, the cover column of
 * their lists and the printed window card, once per engine from SessionTestBed::engines() and, for
 * most tests, once per family. Each test builds a SessionTestBed for its engine and a
 * GuiTestScope, inserts listing rows before any window opens so the list can show them, then
 * drives the windows with keys, clicks and queued message-box answers. It checks widgets while the
 * windows are open and queries PhotoStore on the bed's connection after they close. Sample files
 * share m_dir, and some tests change fields of Session::current().AppGlobals.
 */
#include "BandedGrid.h"
#include "BandedHeaderView.h"
#include "BillPrinter.h"
#include "BillSamples.h"
#include "DefaultPrinter.h"
#include "ExportTable.h"
#include "FollowUpPanel.h"
#include "GuiTestScope.h"
#include "ListCovers.h"
#include "MessageBoxService.h"
#include "MyConnectIni.h"
#include "PhotoImport.h"
#include "PhotoSamples.h"
#include "PhotoStore.h"
#include "PhotoStrip.h"
#include "PhotoViewer.h"
#include "RecordListWindow.h"
#include "ReportTemplate.h"
#include "Session.h"
#include "SessionTestBed.h"
#include "ShowLeaseForm.h"
#include "ShowSaleForm.h"
#include "TFrm_LeaseDetail.h"
#include "TFrm_Sale.h"
#include "TFrm_SaleDetail.h"
#include "Tfrm_HouseLease.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

// The 照片 strip of the lease and sale detail windows driven as a clerk drives it, and the window
// card printed from it, on every engine.
class TestPhotoWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes into m_dir, which lives as long as the test object, and returns the full
    // path so it can be handed to the strip, a dialog or a QUrl.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        PhotoSamples::write(path, bytes);
        return path;
    }

    // Every family other than "lease" maps to the sale table, so a misspelt family still runs
    // against the sale table.
    static QString tableOf(const QString& family) {
        return family == QLatin1String("lease") ? QStringLiteral("H_出租表") : QStringLiteral("H_出售表");
    }

    // The values here are checked later. Bill number 00000042 names the saved files in strip, and
    // the address, area 89 and rent 3200 or price 265 appear on the printed card.
    static QVariantMap listing(const QString& family) {
        QVariantMap row{{QStringLiteral("收件号"), QStringLiteral("00000042")},
                        {QStringLiteral("房屋地址"), QStringLiteral("西湖区文三路 18 号 2 幢 301 室")},
                        {QStringLiteral("区域"), QStringLiteral("西湖区")},
                        {QStringLiteral("房型"), QStringLiteral("两室一厅")},
                        {QStringLiteral("建筑面积"), 89},
                        {QStringLiteral("编辑日期"), QDate::currentDate()},
                        {QStringLiteral("编辑人"), QStringLiteral("李四")}};
        // Each family gets only its own price field and status value; only the lease row carries
        // the follow-up alarm flag.
        if (family == QLatin1String("lease")) {
            row.insert(QStringLiteral("租金"), 3200);
            row.insert(QStringLiteral("状态位"), QStringLiteral("未出租"));
            row.insert(QStringLiteral("跟踪报警标志"), false);
        } else {
            row.insert(QStringLiteral("售价"), 265);
            row.insert(QStringLiteral("状态位"), QStringLiteral("未出售"));
        }
        return row;
    }

    // Opens the family's list and the detail of its one row (F3; F2: a new row), and runs body on
    // the detail.
    static void withDetail(const QString& family, const std::function<void(RecordDetailWindow*)>& body,
                           Qt::Key key = Qt::Key_F3) {
        // The detail opens from a key on the list's grid. F3 opens the current row, and F2 opens a
        // new one as in newListing. body runs inside both nested handlers, so the list stays open
        // under the detail while body's checks run.
        if (family == QLatin1String("lease"))
            onModal<Tfrm_HouseLease>(&ShowLeaseForm, [&](Tfrm_HouseLease* list) {
                onModal<TFrm_LeaseDetail>([&] { QTest::keyClick(list->dxDBGrid1, key); },
                                          [&](TFrm_LeaseDetail* d) { body(d); });
            });
        else
            onModal<TFrm_Sale>(&ShowSaleForm, [&](TFrm_Sale* list) {
                onModal<TFrm_SaleDetail>([&] { QTest::keyClick(list->dxDBGrid1, key); },
                                         [&](TFrm_SaleDetail* d) { body(d); });
            });
    }

    // Chooses one file in the strip's 添加照片 dialog.
    static void addThroughDialog(PhotoStrip* strip, const QString& path) {
        // Clicking the add button opens a QFileDialog. The handler points it at the file's folder,
        // selects the file and accepts. Calling accept through QDialog*, where it is public, still
        // reaches QFileDialog's own override by virtual dispatch.
        onModal<QFileDialog>([&] { strip->button(PhotoStrip::addCaption())->click(); },
                             [&](QFileDialog* dialog) {
                                 dialog->setDirectory(QFileInfo(path).path());
                                 dialog->selectFile(path);
                                 static_cast<QDialog*>(dialog)->accept();
                             });
    }

    // Collects the item captions in row order, for example {"1 封面", "2", "3"}, so a single
    // QCOMPARE checks both the order and the cover mark.
    static QStringList texts(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Two photos for a listing, the second (plain red) chosen as its cover.
    static void addRedCover(SessionTestBed& bed, const QString& table, int id) {
        // A solid 800×600 red image goes second, behind a PhotoSamples::halves picture. Making the
        // second photo the cover lets a red check tell the chosen cover from the first photo.
        QImage red(800, 600, QImage::Format_RGB32);
        red.fill(Qt::red);
        PhotoStore::add(
            bed.connection(), table, id,
            {PhotoImport::prepare(PhotoSamples::halves(800, 600)).photo, PhotoImport::prepare(red).photo},
            QStringLiteral("zs"));
        // Index 1 assumes PhotoStore::list returns the photos in the order they were added, so it
        // picks the red one.
        PhotoStore::setCover(bed.connection(), PhotoStore::list(bed.connection(), table, id)[1].id);
    }

    static void grab(QWidget* w, const QString& name) {
        // Screenshots are written only when LINTARA_GRAB_DIR is set, as <name>.png in that folder;
        // otherwise nothing happens.
        const QString dir = qEnvironmentVariable("LINTARA_GRAB_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

private slots:
    // Each row pairs one engine with one family. A tag reads like "<engine> lease". newListing,
    // coverColumn and card reuse this table.
    void strip_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("family");
        for (const QString& engine : SessionTestBed::engines())
            for (const char* family : {"lease", "sale"})
                QTest::newRow(qPrintable(engine + u' ' + QString::fromLatin1(family)))
                    << engine << QString::fromLatin1(family);
    }

    // Adding (a phone's turned JPEG, a PNG, a WebP and a broken file in one go), the count and size,
    // the cover, moving, the viewer with its keys, deleting asked first, and saving all to a folder.
    void strip() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const QString table = tableOf(family);
        // The returned id is the listing's key, used for every later PhotoStore query.
        const int id = bed.insertRow(table, listing(family));
        const QImage wide = PhotoSamples::halves(800, 600);
        // The four files are added in one call. broken.jpg is third, so the strip must skip it and
        // keep going: three photos are stored and one message names it.
        const QStringList files{file(QStringLiteral("phone.jpg"), PhotoSamples::phoneJpeg(wide, 6)),
                                file(QStringLiteral("plan.png"), PhotoSamples::encoded(wide, "PNG")),
                                file(QStringLiteral("broken.jpg"), QByteArray("not a picture")),
                                file(QStringLiteral("view.webp"), PhotoSamples::encoded(wide, "WEBP"))};
        // QVERIFY and QCOMPARE return from the enclosing lambda on failure, so a failed check ends
        // only body. The windows then close through onModal, and the test is still recorded as
        // failed.
        withDetail(family, [&](RecordDetailWindow* d) {
            PhotoStrip* strip = d->photoStrip();
            QVERIFY(strip && strip->isVisible());
            QCOMPARE(strip->list()->accessibleName(), QStringLiteral("照片"));
            // Before any photo is added the label reads zero, the add button is enabled for a
            // saved row, and delete stays disabled with nothing selected.
            QCOMPARE(strip->sizeLabel()->text(), QStringLiteral("0 张，0 KB"));
            QVERIFY(strip->button(PhotoStrip::addCaption())->isEnabled());
            QVERIFY(!strip->button(QStringLiteral("删除照片"))->isEnabled());

            strip->addFiles(files);
            // Only the broken file produces a message; the JPEG, PNG and WebP are taken silently.
            QCOMPARE(shownTexts().size(), 1);
            QVERIFY2(shownTexts()[0].contains(QStringLiteral("broken.jpg")), qPrintable(shownTexts()[0]));
            // Item captions are positions, and the first added photo is marked as the cover by
            // default.
            QCOMPARE(texts(strip->list()), (QStringList{"1 封面", "2", "3"}));
            QCOMPARE(strip->list()->item(0)->data(Qt::AccessibleTextRole).toString(),
                     QStringLiteral("照片 1（封面）"));
            // Only the count prefix is compared, because the KB figure depends on how the photos
            // were encoded.
            QVERIFY(strip->sizeLabel()->text().startsWith(QStringLiteral("3 张，")));
            // The phone's picture stands upright.
            const std::vector<PhotoStore::Entry> stored = PhotoStore::list(bed.connection(), table, id);
            // The phone sample was built from an 800×600 picture, yet the first stored photo must
            // be 600×800, with width and height swapped.
            QCOMPARE(QSize(stored[0].width, stored[0].height), QSize(600, 800));

            // The resize and settle serve only the optional screenshot.
            d->resize(1280, 960);
            settle();
            grab(d, QStringLiteral("photos-") + family);

            // The third becomes the cover and moves to the front.
            strip->select(2);
            // Setting the cover marks the third item in place without moving it, which gives {"1",
            // "2", "3 封面"}.
            strip->button(QStringLiteral("设为封面"))->click();
            QCOMPARE(texts(strip->list()), (QStringList{"1", "2", "3 封面"}));
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            strip->list()->setFocus();
            // Two moves take the cover from index 2 to 1 (Ctrl+Left), then from 1 to 0 (the 左移
            // button). Captions renumber by position, so it reads "1 封面" again and the selection
            // follows it to 0.
            QTest::keyClick(strip->list(), Qt::Key_Left, Qt::ControlModifier);
            strip->button(QStringLiteral("左移"))->click();
            QCOMPARE(texts(strip->list()), (QStringList{"1 封面", "2", "3"}));
            QCOMPARE(strip->selected(), 0);

            // The viewer: → goes on, ← back, Esc closes; the strip keeps the last one shown.
            QVERIFY(strip->list()->hasFocus());
            // Return opens the viewer on the selected photo, index 0.
            onModal<PhotoViewer>([&] { QTest::keyClick(strip->list(), Qt::Key_Return); },
                                 [&](PhotoViewer* v) {
                                     QCOMPARE(v->current(), 0);
                                     // Three Right presses from 0 end at 2 with three photos, so
                                     // the last press at the end moves no further.
                                     QTest::keyClick(v, Qt::Key_Right);
                                     QTest::keyClick(v, Qt::Key_Right);
                                     QTest::keyClick(v, Qt::Key_Right);
                                     QCOMPARE(v->current(), 2);
                                     QTest::keyClick(v, Qt::Key_Left);
                                     QCOMPARE(v->current(), 1);
                                     grab(v, QStringLiteral("viewer-") + family);
                                     QTest::keyClick(v, Qt::Key_Escape);
                                     QVERIFY(!v->isVisible());
                                 });
            // After the viewer closes on index 1, the strip's selection is 1, and that is the
            // photo the delete below targets.
            QCOMPARE(strip->selected(), 1);

            // Deleting asks; 否 keeps the photo, 是 deletes it.
            MessageBoxService::clearShown();
            MessageBoxService::queueAnswer(MsgAnswer::No);
            // The No answer keeps all three. The Yes answer through the button removes the
            // selected index 1, which leaves {"1 封面", "2"}.
            QTest::keyClick(strip->list(), Qt::Key_Delete);
            QCOMPARE(MessageBoxService::last().text, PhotoStrip::deleteQuestion());
            QCOMPARE(strip->list()->count(), 3);
            MessageBoxService::queueAnswer(MsgAnswer::Yes);
            strip->button(QStringLiteral("删除照片"))->click();
            QCOMPARE(texts(strip->list()), (QStringList{"1 封面", "2"}));
            QVERIFY(strip->sizeLabel()->text().startsWith(QStringLiteral("2 张，")));

            // All of them into a folder, named by the bill number.
            QTemporaryDir out;
            // The dialog selects the folder itself. The saved files are named
            // <bill>-<position>.jpg, with .jpg even for photos that came in as PNG or WebP.
            onModal<QFileDialog>([&] { strip->button(QStringLiteral("全部保存"))->click(); },
                                 [&](QFileDialog* dialog) {
                                     dialog->setDirectory(out.path());
                                     dialog->selectFile(out.path());
                                     static_cast<QDialog*>(dialog)->accept();
                                 });
            QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                     (QStringList{"00000042-1.jpg", "00000042-2.jpg"}));
        });
        // Read after the windows have closed: the deletion is in the store, and the first member
        // of sizeOf's pair is the photo count.
        QCOMPARE(PhotoStore::sizeOf(bed.connection(), table, id).first, 2);
    }

    void newListing_data() { strip_data(); }

    // A new listing saved (F5) takes photos at once, its 跟进 panel stands on it, and a camera's
    // JPEG cut short is refused naming the file, nothing of it stored.
    void newListing() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const QString table = tableOf(family);
        const QByteArray camera = PhotoSamples::cameraJpeg(PhotoSamples::halves(1600, 1200));
        const QString whole = file(QStringLiteral("IMG_2040.jpg"), camera);
        const QString cut = file(QStringLiteral("IMG_2041.jpg"), camera.left(camera.size() / 2));
        // Captured inside body, because the new row's id exists only after the F5 save in the
        // window, and it is needed for the store queries after it closes.
        int id = 0;
        withDetail(
            family,
            [&](RecordDetailWindow* d) {
                PhotoStrip* strip = d->photoStrip();
                FollowUpPanel* panel = d->followUpPanel();
                // An unsaved record has no id to attach photos to, so the strip shows the hint and
                // disables adding.
                QCOMPARE(strip->sizeLabel()->text(), QStringLiteral("保存房源后可添加照片"));
                QVERIFY(!strip->button(PhotoStrip::addCaption())->isEnabled());
                auto* address = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtAddress")));
                address->setFocus();
                address->insert(QStringLiteral("西湖区文三路 20 号"));
                // The price editor has a different name in each family, DbEdtZJ for lease and
                // DbEdtSJ for sale.
                auto* price = qobject_cast<QLineEdit*>(d->editor(family == QLatin1String("lease")
                                                                     ? QStringLiteral("DbEdtZJ")
                                                                     : QStringLiteral("DbEdtSJ")));
                price->setFocus();
                price->insert(QStringLiteral("3000"));
                // F5 is sent to the focused price editor. A clean save shows no message, disables
                // TbSave, fills in the bill number and gives the data set a positive ID.
                QTest::keyClick(price, Qt::Key_F5);
                QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(u'\n')));
                QVERIFY(!d->TbSave->isEnabled());
                const QString bill = qobject_cast<QLineEdit*>(d->editor(QStringLiteral("DBEdtId")))->text();
                QVERIFY(!bill.isEmpty());
                id = d->dataSet()->value(QStringLiteral("ID")).toInt();
                QVERIFY(id > 0);

                // Saved: the strip and the panel stand on the new record without opening it again.
                QCOMPARE(strip->recordId(), qint64(id));
                QCOMPARE(strip->sizeLabel()->text(), QStringLiteral("0 张，0 KB"));
                QVERIFY(strip->button(PhotoStrip::addCaption())->isEnabled());
                // The 推广单 button is enabled as soon as the record is saved.
                QVERIFY(strip->button(QStringLiteral("推广单"))->isEnabled());
                QCOMPARE(panel->recordId(), qint64(id));
                QCOMPARE(panel->summary()->text(), QStringLiteral("共 0 条，带看 0 次"));

                addThroughDialog(strip, whole);
                QCOMPARE(shownTexts(), QStringList());
                QCOMPARE(texts(strip->list()), QStringList{QStringLiteral("1 封面")});
                // The cut file holds the first half of the camera JPEG's bytes. It must be refused
                // with the exact message naming IMG_2041.jpg, and the list keeps only the whole
                // photo.
                addThroughDialog(strip, cut);
                QCOMPARE(shownTexts().size(), 1);
                QCOMPARE(shownTexts()[0],
                         QStringLiteral("文件“IMG_2041.jpg”无法作为照片读取（图片数据不完整），未添加。"));
                QCOMPARE(texts(strip->list()), QStringList{QStringLiteral("1 封面")});
                d->resize(1280, 800);
                settle();
                grab(d, QStringLiteral("new-listing-") + family);
            },
            Qt::Key_F2);
        // Exactly one row in the whole photo table shows that nothing of the refused file was
        // stored, not even in another listing.
        QCOMPARE(bed.rowCount(PhotoStore::table()), 1);
        const std::vector<PhotoStore::Entry> stored = PhotoStore::list(bed.connection(), table, id);
        QCOMPARE(stored.size(), size_t(1));
        // The 1600×1200 camera photo keeps its size when stored.
        QCOMPARE(QSize(stored[0].width, stored[0].height), QSize(1600, 1200));
    }

    void dropAndPaste_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("what");      // files, picture, text file, web link, plain text
        QTest::addColumn<bool>("paste");        // Ctrl+V instead of a drop
        QTest::addColumn<bool>("accepted");     // the drag is taken
        QTest::addColumn<QStringList>("shown"); // list items after
        QTest::addColumn<QString>("message");   // part of the one message shown, empty for none
        for (const QString& engine : SessionTestBed::engines()) {
            // Returns a pointer to the new row with the engine already streamed, so each line
            // below continues with *row(...) << for the remaining columns.
            const auto row = [&](const char* tag) {
                return &(QTest::newRow(qPrintable(engine + u' ' + QString::fromUtf8(tag))) << engine);
            };
            *row("two files dropped") << "files" << false << true << QStringList{"1 封面", "2"} << "";
            *row("a picture dropped") << "picture" << false << true << QStringList{"1 封面"} << "";
            *row("a text file dropped") << "text file" << false << true << QStringList() << "notes.txt";
            *row("a web link dragged") << "web link" << false << false << QStringList() << "";
            *row("plain text dragged") << "plain text" << false << false << QStringList() << "";
            *row("a picture pasted") << "picture" << true << true << QStringList{"1 封面"} << "";
            *row("two files pasted") << "files" << true << true << QStringList{"1 封面", "2"} << "";
        }
    }

    // Photos dragged in from a file manager or another program, or pasted: pictures and picture
    // files are added, a file that is no picture says so and stores nothing, and what carries no
    // picture at all is not taken.
    void dropAndPaste() {
        QFETCH(QString, engine);
        QFETCH(QString, what);
        QFETCH(bool, paste);
        QFETCH(bool, accepted);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        // Every row uses a lease listing; the drop and paste paths do not depend on family.
        const int id = bed.insertRow(QStringLiteral("H_出租表"), listing(QStringLiteral("lease")));
        const QImage wide = PhotoSamples::halves(800, 600);
        auto* mime = new QMimeData; // the clipboard takes it over; a drop's is deleted below
        if (what == QLatin1String("files"))
            mime->setUrls(
                {QUrl::fromLocalFile(file(QStringLiteral("a.png"), PhotoSamples::encoded(wide, "PNG"))),
                 QUrl::fromLocalFile(file(QStringLiteral("b.jpg"), PhotoSamples::encoded(wide, "JPG")))});
        else if (what == QLatin1String("picture"))
            mime->setImageData(wide);
        else if (what == QLatin1String("text file"))
            mime->setUrls({QUrl::fromLocalFile(file(QStringLiteral("notes.txt"), QByteArray("房东电话")))});
        else if (what == QLatin1String("web link"))
            mime->setUrls({QUrl(QStringLiteral("https://example.com/house.jpg"))});
        else
            mime->setText(QStringLiteral("西湖区文三路"));
        withDetail(QStringLiteral("lease"), [&](RecordDetailWindow* d) {
            PhotoStrip* strip = d->photoStrip();
            // Paste needs the detail window active and the list focused before Ctrl+V, as a clerk
            // would have it.
            if (paste) {
                QApplication::clipboard()->setMimeData(mime);
                d->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(d));
                strip->list()->setFocus();
                QTest::keyClick(strip->list(), Qt::Key_V, Qt::ControlModifier);
            } else {
                QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
                // Starting from ignore() makes sure a true isAccepted can come only from the
                // strip's own handler.
                enter.ignore();
                QApplication::sendEvent(strip, &enter);
                QCOMPARE(enter.isAccepted(), accepted);
                // The drop is sent only after an accepted enter, as a real drag ends only on a
                // target that took it.
                if (accepted) {
                    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(strip, &drop);
                }
                delete mime;
            }
            QCOMPARE(texts(strip->list()), shown);
        });
        // Every item shown must be a stored photo, and a refused file stores nothing.
        QCOMPARE(int(PhotoStore::list(bed.connection(), QStringLiteral("H_出租表"), id).size()),
                 int(shown.size()));
        // At most one message appears. When one is expected, its text must contain the given
        // fragment, such as notes.txt.
        QCOMPARE(shownTexts().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(shownTexts()[0].contains(message), qPrintable(shownTexts()[0]));
    }

    void coverColumn_data() { strip_data(); }

    // The lists' cover column: off unless the workstation asks; then the cover's thumbnail in the
    // row of a listing with photos, nothing in the row of one without, each read once.
    void coverColumn() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const QString table = tableOf(family);
        // Two rows: the first gets the red cover, and bare (bill 00000043) gets no photos, so the
        // column shows both cases.
        const int id = bed.insertRow(table, listing(family));
        QVariantMap bare = listing(family);
        bare.insert(QStringLiteral("收件号"), QStringLiteral("00000043"));
        bed.insertRow(table, bare);
        addRedCover(bed, table, id);

        // The cover column of a list: its index in the grid's model, -1 when there is none.
        const auto coverColumn = [](BandedGrid* grid) {
            // Hidden columns are skipped, so a cover column that is present but hidden counts as
            // missing (-1).
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c) && grid->model()->headerData(c, Qt::Horizontal).toString() ==
                                                    RecordListWindow::coverCaption())
                    return c;
            return -1;
        };
        const auto check = [&](RecordListWindow* list) {
            BandedGrid* grid = list->dxDBGrid1;
            // With ListCovers off, the list has no cover source and no visible cover column.
            if (!Session::current().AppGlobals.ListCovers) {
                QVERIFY(!list->covers());
                QCOMPARE(coverColumn(grid), -1);
                return;
            }
            const int column = coverColumn(grid);
            QVERIFY(column >= 0);
            QCOMPARE(grid->model()->rowCount(), 2);
            list->resize(1280, 800);
            settle();
            grab(list, QStringLiteral("covers-") + family);
            for (int row = 0; row < 2; ++row) {
                const QModelIndex cell = grid->model()->index(row, column);
                QVERIFY(cell.data(Qt::DisplayRole).toString().isEmpty());
                const QPixmap cover = cell.data(Qt::DecorationRole).value<QPixmap>();
                // The row is told apart by bill number, using the 收件号 column's index in QryData as
                // the grid column.
                const QString bill = grid->model()
                                         ->index(row, list->QryData->columnIndex(QStringLiteral("收件号")))
                                         .data()
                                         .toString();
                if (bill == QLatin1String("00000043")) {
                    QVERIFY(cover.isNull());
                } else {
                    QVERIFY(!cover.isNull());
                    // A cover is at most coverHeight tall. Its centre must be strongly red (red >
                    // 200, green < 60), which proves the chosen red cover is shown, not the first
                    // photo.
                    QVERIFY(cover.height() <= RecordListWindow::coverHeight);
                    // The cover chosen (red), not the first photo.
                    const QColor middle = cover.toImage().pixelColor(cover.width() / 2, cover.height() / 2);
                    QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
                }
            }
            // The reads happened while the two rows' decorations were asked for above, and the
            // count stays at 2.
            QCOMPARE(list->covers()->readCount(), 2); // kept, not read again

            // The picture has no text: 导出 leaves the column out and a click on its caption sorts
            // nothing.
            const ExportTable shown = ExportTable::fromView(grid);
            QVERIFY(shown.columnCount() > 0);
            for (int c = 0; c < shown.columnCount(); ++c)
                QVERIFY(shown.caption(c) != RecordListWindow::coverCaption());
            // Clearing the sort first means any sort column found after the click came from the
            // click.
            grid->clearSort();
            auto* header = static_cast<BandedHeaderView*>(grid->horizontalHeader());
            const QRect caption = header->captionRect(column);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption.center());
            QVERIFY(grid->sortColumns().isEmpty());
        };
        const auto open = [&](const std::function<void(RecordListWindow*)>& work) {
            if (family == QLatin1String("lease"))
                onModal<Tfrm_HouseLease>(&ShowLeaseForm, [&](Tfrm_HouseLease* list) { work(list); });
            else
                onModal<TFrm_Sale>(&ShowSaleForm, [&](TFrm_Sale* list) { work(list); });
        };
        // The list is opened once with covers off and once with them on, and the matching branch
        // of check runs each time.
        for (bool on : {false, true}) {
            Session::current().AppGlobals.ListCovers = on;
            open(check);
        }

        // 显示封面 turns the column on and off in the open list, by key as by mouse, and this
        // workstation's settings keep the choice for the next list.
        QTemporaryDir folder;
        // AppPath points at a temporary folder so the settings file is written there. The scope
        // guard puts the old path back however the test leaves, including after a failed check.
        const QString appPath = Session::current().AppGlobals.AppPath;
        Session::current().AppGlobals.AppPath = folder.path();
        const auto restore = qScopeGuard([&] { Session::current().AppGlobals.AppPath = appPath; });
        const QString ini = MyConnectIni::pathIn(folder.path());
        Session::current().AppGlobals.ListCovers = false;
        open([&](RecordListWindow* list) {
            QVERIFY(list->CbCovers);
            QCOMPARE(list->CbCovers->accessibleName(), QStringLiteral("显示封面"));
            QVERIFY(!list->CbCovers->isChecked());
            list->CbCovers->setFocus();
            // Space turns the column on. check then runs its full set of checks on the open list,
            // and the settings file must record it.
            QTest::keyClick(list->CbCovers, Qt::Key_Space);
            check(list);
            QVERIFY(MyConnectIni::read(ini).listCovers);
            // A mouse click turns it off again: the covers source and the column go, both rows
            // stay, and the file records off.
            QTest::mouseClick(list->CbCovers, Qt::LeftButton);
            QVERIFY(!list->covers());
            QCOMPARE(coverColumn(list->dxDBGrid1), -1);
            QCOMPARE(list->dxDBGrid1->model()->rowCount(), 2);
            QVERIFY(!MyConnectIni::read(ini).listCovers);
            QTest::mouseClick(list->CbCovers, Qt::LeftButton);
        });
        // The last click left covers on. The session and the next list must open with the box
        // checked and covers loaded.
        QVERIFY(Session::current().AppGlobals.ListCovers);
        open([&](RecordListWindow* list) { QVERIFY(list->CbCovers->isChecked() && list->covers()); });
    }

    void card_data() { strip_data(); }

    // The window card: address, 区域, 房型, area, price, the agency, and the cover on the page.
    void card() {
        QFETCH(QString, engine);
        QFETCH(QString, family);
        SessionTestBed bed(engine);
        GuiTestScope scope;
        const QString table = tableOf(family);
        const int id = bed.insertRow(table, listing(family));
        addRedCover(bed, table, id);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
        // Printing goes to the PDF in a temporary folder. The company name and phone are set so
        // they can be looked for on the card.
        DefaultPrinter::redirectToPdf(pdf);
        Session::current().AppGlobals.PrintMode = BillPrinter::Print;
        Session::current().AppGlobals.CompanyName = QStringLiteral("江城安居房屋中介");
        Session::current().AppGlobals.CompanyTel = QStringLiteral("0571-88886666");
        withDetail(family, [&](RecordDetailWindow* d) {
            d->photoStrip()->button(QStringLiteral("推广单"))->click();
        });
        // The redirect is cleared after the windows close, so later tests print normally.
        DefaultPrinter::clearRedirect();
        QCOMPARE(shownTexts(), QStringList());
        const QString text = BillSamples::pdfText(pdf);
        // The listing's rent of 3200 must print as "3,200 元/月", and the sale price of 265 as "265
        // 万元".
        const QString price =
            family == QLatin1String("lease") ? QStringLiteral("3,200 元/月") : QStringLiteral("265 万元");
        for (const QString& expected :
             {QStringLiteral("房源推广"), QStringLiteral("西湖区文三路 18 号 2 幢 301 室"),
              QStringLiteral("西湖区"), QStringLiteral("两室一厅"), QStringLiteral("89"), price,
              QStringLiteral("江城安居房屋中介"), QStringLiteral("0571-88886666")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        // The cover (all red) fills the large place; the other photo stands in the first small one.
        const QImage page = BillSamples::pdfPage(pdf, 40);
        QVERIFY(!page.isNull());
        // The card template is loaded from AppPath. Photo slot 1 is the large place and slot 2 the
        // first small one, and margins are added to move their rects into page coordinates.
        const ReportTemplate layout =
            ReportTemplate::load(Session::current().AppGlobals.AppPath + RecordDetailWindow::cardTemplate());
        QRectF large, small;
        for (const ReportItem& item : layout.items) {
            if (item.photo == 1)
                large = item.rect.translated(layout.margins.left(), layout.margins.top());
            if (item.photo == 2)
                small = item.rect.translated(layout.margins.left(), layout.margins.top());
        }
        // A 40×40 square at the centre of the large place must be mostly red. The threshold is
        // 1600 × (40/25.4)² × 0.9, about 3571 pixels, so a border or a wrong photo fails.
        const QRectF centre(large.center() - QPointF(20, 20), QSizeF(40, 40));
        QVERIFY(BillSamples::redPixels(page, 40, centre) > 40 * 40 * (40 / 25.4) * (40 / 25.4) * 0.9);
        // The small place must hold at least one red pixel.
        QVERIFY(BillSamples::redPixels(page, 40, small) > 0);
        // The PDF is kept in lookDir for viewing only when that folder is set.
        if (!BillSamples::lookDir().isEmpty())
            QFile::copy(pdf, BillSamples::lookDir() + QStringLiteral("/房源推广单-") + family +
                                 QStringLiteral(".pdf"));
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPhotoWindows)
#include "tst_PhotoWindows.moc"
