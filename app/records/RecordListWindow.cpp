/*
 * Builds one record family's list window from the family's description: the grid's bands and
 * columns, the state filter boxes, an optional cover column, and the tool bar and key handlers.
 * The data set QryData is shared with a detail window attached through setDetailWindow, and new,
 * open and print all work through that detail window, shown modally. BtQueryClick is the one path
 * that reopens the list from the date range and the ticked box. Each time the data set opens,
 * MarkStaleRecords marks the agent's records that lack a recent follow-up. ShowWith and ShowAt
 * attach the detail, set the range and the pick lists, then run this window modally.
 */
#include "RecordListWindow.h"
#include "Session.h"
#include "ShellRoutines.h"

#include "AuditTrail.h"
#include "BandedGrid.h"
#include "BatchDataSet.h"
#include "BillNumbers.h"
#include "DateText.h"
#include "ErrorGuard.h"
#include "ExportCommand.h"
#include "ExportLog.h"
#include "ExportTable.h"
#include "FamilyWatchers.h"
#include "FollowUps.h"
#include "FreeQuery.h"
#include "ImportWindow.h"
#include "ListCovers.h"
#include "MessageBoxService.h"
#include "ModalSeam.h"
#include "MyConnectIni.h"
#include "PhoneMask.h"
#include "PhotoStore.h"
#include "PickLists.h"
#include "ProgramLook.h"
#include "RangeDateEdit.h"
#include "RecordDetailWindow.h"
#include "RecordFamily.h"
#include "RecordStateMachine.h"
#include "SqlDialect.h"
#include "TUser.h"
#include "UserRights.h"

#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

RecordListWindow::RecordListWindow(const RecordFamily& family, QWidget* parent)
    : Ttemplet(SessionFrame(), parent), m_family(family) {
    setWindowTitle(family.listCaption);
    Panel1->setText(family.listCaption);
    Label1->setText(family.dateLabel);
    QryData->setSql(family.baseSql);
    QryData->setTableName(family.table);
    QryData->setKeyField(family.keyField);
    FamilyWatchers::attach(family, *QryData);
    buildFilterBoxes();
    // The listings' cover column, where the workstation asks for it.
    if (PhotoStore::carriesPhotos(family.table)) {
        const bool shown = Session::current().AppGlobals.ListCovers;
        // Covers are loaded only when the workstation setting is on. The check box is still
        // created for every family with photos, ticked to match the setting, so the column can be
        // turned on later.
        if (shown)
            m_covers = new ListCovers(Session::current().ADOConnection1, QryData, family.table,
                                      QSize(coverHeight * 4 / 3, coverHeight - 4), this);
        // A short caption: the row beside the state boxes has little room left.
        CbCovers = new QCheckBox(QStringLiteral("封面"), Panel2);
        CbCovers->setObjectName(QStringLiteral("CbCovers"));
        CbCovers->setAccessibleName(QStringLiteral("显示封面"));
        CbCovers->setToolTip(QStringLiteral("在列表中显示封面"));
        CbCovers->setChecked(shown);
        // Inserting before the layout's last item puts the box after the filter group, which
        // buildFilterBoxes inserted the same way.
        Panel2Layout->insertWidget(Panel2Layout->count() - 1, CbCovers);
        connect(CbCovers, &QCheckBox::toggled, this,
                ErrorGuard::wrap(this, [this](bool on) { ShowCovers(on); }));
    }
    // This runs after m_covers is settled, because layoutGrid adds the cover column only when
    // covers exist.
    layoutGrid();

    // Every row a batch writes carries a bill number drawn inside that batch's transaction.
    const QString billType = family.billType;
    // The lambda keeps its own copy of the bill type, and each call draws the next number for it.
    QryData->setNumbering(family.billColumn, [billType] { return QVariant(NextBillNo(billType)); });
    // The change watchers of every family's data set: each written row leaves its log row in the
    // same transaction.
    AuditTrail::watch(*QryData, family.listCaption);
    // A new row starts with the family's presets, also one begun by typing into an empty list.
    connect(QryData, &BatchDataSet::rowAppended, this, [this] {
        // A temporary state machine is built for each appended row. It fills the row with the
        // user's full name, today's date and the user's code.
        RecordStateMachine(m_family, *QryData)
            .presetNewRow(Session::current().CurrentUser.UserFullName, QDate::currentDate(),
                          Session::current().CurrentUser.UserCode);
    });

    // 修改 is hidden but keeps its handler, so F3 opens the detail window.
    TbModfiy->hide();
    // Widgets are found by object name, and names with no matching widget are skipped.
    for (const QString& item : family.listHidden)
        if (QWidget* w = ToolBar1->findChild<QWidget*>(item))
            w->hide();
    // Every click handler runs through ErrorGuard::wrap with this window, and the bool argument of
    // clicked is dropped.
    const auto bind = [this](QAbstractButton* b, void (RecordListWindow::*f)()) {
        connect(b, &QAbstractButton::clicked, this,
                ErrorGuard::wrap(this, [this, f](bool) { (this->*f)(); }));
    };
    bind(BtQuery, &RecordListWindow::BtQueryClick);
    // New and Delete get handlers only in families that add rows, and FormKeyDown checks the same
    // flag for F2 and F4.
    if (family.addsRows) {
        bind(TbNew, &RecordListWindow::TbNewClick);
        bind(TbDelete, &RecordListWindow::TbDeleteClick);
    }
    bind(TbModfiy, &RecordListWindow::dxDBGrid1DblClick);
    if (family.prints())
        bind(TbPrint, &RecordListWindow::TbPrintClick);
    // Families whose new records draw bill numbers take rows from spreadsheets too.
    if (family.addsRows && !family.billType.isEmpty())
        TbImport->show();
    connect(dxDBGrid1, &BandedGrid::gridDoubleClicked, this,
            ErrorGuard::wrap(this, [this] { dxDBGrid1DblClick(); }));
    // The agent's records without a follow-up for the parameter's days are marked, read again
    // whenever the list is.
    connect(QryData, &BatchDataSet::opened, this, ErrorGuard::wrap(this, [this] { MarkStaleRecords(); }));
    // Other agents' customers' numbers show masked in the grid, the detail and the bill.
    if (!family.privatePhones.isEmpty())
        PhoneMask::install(*QryData, family.privatePhones, family.phoneOwners);
}

// A family without filters gets no group box. BtQueryClick then uses the family's querySql and
// fixedState unchanged.
void RecordListWindow::buildFilterBoxes() {
    if (m_family.filters.isEmpty())
        return;
    GBOX = new QGroupBox(m_family.filterGroup, Panel2);
    GBOX->setObjectName(QStringLiteral("GBOX"));
    auto* row = new QHBoxLayout(GBOX);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(14);
    GBOX->setFlat(true);
    for (const RecordFamily::StateFilter& f : m_family.filters) {
        auto* box = new QCheckBox(f.caption, GBOX);
        box->setObjectName(f.box);
        box->setAccessibleName(f.caption);
        m_boxes.insert(f.box, box);
        row->addWidget(box);
        // The boxes exclude one another, but all may be unticked.
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) {
            // Unticking returns early, so clearing the only ticked box leaves none ticked.
            // BtQueryClick then ticks the fallback filter.
            if (!on)
                return;
            for (QCheckBox* other : std::as_const(m_boxes))
                if (other != box)
                    other->setChecked(false);
        });
    }
    Panel2Layout->insertWidget(Panel2Layout->count() - 1, GBOX);
}

// The grid is rebuilt from scratch, so this can run again when the cover column is switched. A
// column whose band index matches no band is never added.
void RecordListWindow::layoutGrid() {
    BandedGrid* g = dxDBGrid1;
    g->clearLayout();
    for (int b = 0; b < m_family.bands.size(); ++b) {
        g->addBand(m_family.bands[b]);
        // The cover column opens band 0, ahead of that band's own columns. With coverHeight 40 it
        // is 40*4/3+8 = 61 pixels wide, and each image is 53 by 36.
        if (b == 0 && m_covers)
            g->addColumn(m_family.keyField, coverCaption(), coverHeight * 4 / 3 + 8);
        for (const RecordFamily::GridColumn& c : m_family.columns)
            if (c.band == b)
                g->addColumn(c.column, c.caption, c.width);
    }
    QStringList filters;
    for (const RecordFamily::GridColumn& c : m_family.columns)
        if (c.filter)
            filters << c.column;
    g->setFilterColumns(filters);
    g->setKeyField(m_family.keyField);
    // The callback holds the ListCovers pointer itself, which is why ShowCovers clears the picture
    // column before deleting the covers.
    if (m_covers)
        g->setPictureColumn(m_family.keyField, coverHeight,
                            [covers = m_covers](int row) { return QVariant(covers->cover(row)); });
    g->setRowSelect(m_family.wholeRowSelection);
    g->setCellsCentred(true);
    QFont f = font();
    f.setPixelSize(13);
    g->setFont(f);
}

void RecordListWindow::ShowCovers(bool on) {
    // Covers are created or destroyed only when the state actually changes. The setting below is
    // saved in either case.
    if (on != (m_covers != nullptr)) {
        if (on) {
            m_covers = new ListCovers(Session::current().ADOConnection1, QryData, m_family.table,
                                      QSize(coverHeight * 4 / 3, coverHeight - 4), this);
        } else {
            // The grid drops its callback first, so it never calls covers that have been deleted.
            dxDBGrid1->setPictureColumn(QString(), 0, nullptr);
            delete m_covers;
            m_covers = nullptr;
        }
        layoutGrid();
    }
    // Every list of this workstation opens the same way from now on.
    Session::current().AppGlobals.ListCovers = on;
    MyConnectIni ini;
    ini.listCovers = on;
    ini.writeListCovers(MyConnectIni::pathIn(Session::current().AppGlobals.AppPath));
}

// FillPickLists and the print and open handlers do nothing until a detail has been attached here.
void RecordListWindow::setDetailWindow(RecordDetailWindow* detail) {
    m_detail = detail;
    detail->setSource(QryData, dxDBGrid1);
}

void RecordListWindow::SetOpeningRange() {
    // The range runs from openingDays before today up to today. For example, with openingDays 30
    // it starts thirty days back.
    Dtp1->setText(DateText::format(QDate::currentDate().addDays(-m_family.openingDays)));
    Dtp2->setText(DateText::today());
}

// The order matters: the detail first, then the range, the query and the pick lists, and only then
// the modal run.
void RecordListWindow::ShowWith(RecordDetailWindow* detail) {
    setDetailWindow(detail);
    SetOpeningRange();
    BtQueryClick();
    FillPickLists();
    ModalSeam::exec(this);
}

void RecordListWindow::ShowAt(RecordDetailWindow* detail, qint64 id) {
    setDetailWindow(detail);
    SetOpeningRange();
    // When the record is gone, the clerk is told and the list window is never shown.
    if (!QueryRecord(id)) {
        MessageBoxService::inform(this, QStringLiteral("该记录已不存在，可能已被删除。"));
        return;
    }
    FillPickLists();
    // A zero timer fires once the modal loop below is running. The check skips opening the detail
    // if the list has already closed or the search left no rows.
    QTimer::singleShot(0, this, ErrorGuard::wrap(this, [this] {
                           if (isVisible() && m_detail && !QryData->isEmpty())
                               dxDBGrid1DblClick();
                       }));
    ModalSeam::exec(this);
}

// The registration date column is read first to decide how the record is listed.
bool RecordListWindow::QueryRecord(qint64 id) {
    FreeQuery q(Session::current().ADOConnection1);
    q.setSql(QStringLiteral("Select %1 from %2 where %3=:Id")
                 .arg(m_family.dateColumn, m_family.table, m_family.keyField));
    q.setParam(QStringLiteral("Id"), id);
    q.open();
    if (q.isEmpty())
        return false;
    const QDate day = q.value(0).toDate();
    if (day.isValid()) {
        Dtp1->setText(DateText::format(day));
        Dtp2->setText(DateText::format(day));
        // The boxes exclude one another, so of the filters that bind no state, the last one in the
        // family's list ends up ticked.
        for (const RecordFamily::StateFilter& f : m_family.filters)
            if (!f.bindsState)
                m_boxes.value(f.box)->setChecked(true);
        // If the pending-changes question is declined here, the old rows stay, and the scan below
        // runs over them.
        BtQueryClick();
    } else {
        // A record with no registration date is listed alone by key, straight from baseSql,
        // without the pending-changes question.
        QryData->close();
        QryData->setSql(m_family.baseSql + QStringLiteral(" where %1=:Id").arg(m_family.keyField));
        QryData->clearParams();
        QryData->setParam(QStringLiteral("Id"), id);
        QryData->open();
    }
    const int key = QryData->columnIndex(m_family.keyField);
    // The key is matched as a 64-bit integer, and the row found becomes the data set's current
    // row.
    for (int r = 0; r < QryData->recordCount(); ++r) {
        if (QryData->valueAt(r, key).toLongLong() == id) {
            QryData->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void RecordListWindow::BtQueryClick() {
    // When the clerk declines to drop the pending edits, the list stays as it is.
    if (!ConfirmDiscardPending())
        return;
    const SqlDialect& dialect = Session::current().ADOConnection1.dialect();
    QString sql = m_family.querySql;
    QString state = m_family.fixedState;
    // The first ticked box in filterOrder wins. When none is ticked, the fallback is ticked and
    // used. For example, with order [A, B], nothing ticked and fallback B, the query uses B's SQL,
    // and B's caption as Stat if B binds a state.
    if (!m_family.filters.isEmpty()) {
        const RecordFamily::StateFilter* chosen = nullptr;
        for (const QString& name : m_family.filterOrder) {
            if (m_boxes.value(name)->isChecked()) {
                chosen = m_family.filter(name);
                break;
            }
        }
        if (!chosen) {
            m_boxes.value(m_family.fallbackFilter)->setChecked(true);
            chosen = m_family.filter(m_family.fallbackFilter);
        }
        sql = chosen->sql;
        if (chosen->bindsState)
            state = chosen->caption;
    }
    QryData->close();
    // Boolean literals and date parameters are written in the connected database's dialect. Stat
    // is set only when a state applies.
    QryData->setSql(dialect.withBooleanLiterals(sql));
    QryData->clearParams();
    QryData->setParam(QStringLiteral("BeginDate"), dialect.dateParam(Dtp1->text()));
    QryData->setParam(QStringLiteral("EndDate"), dialect.dateParam(Dtp2->text()));
    if (!state.isEmpty())
        QryData->setParam(QStringLiteral("Stat"), state);
    QryData->open();
}

void RecordListWindow::TbNewClick() {
    // The rowAppended signal fills the presets before the detail window is shown.
    QryData->append(); // the presets follow the append
    if (m_detail)
        ModalSeam::exec(m_detail);
}

void RecordListWindow::TbDeleteClick() {
    // An empty list, or a user without the right, deletes nothing.
    if (QryData->isEmpty())
        return;
    if (!UserRights::held(UserRights::Right::DeleteRecords)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    // A record's follow-ups go with it: the question says how many.
    const int followUps = FollowUps::count(Session::current().ADOConnection1, m_family.table,
                                           QryData->value(m_family.keyField).toLongLong());
    if (!MessageBoxService::ask(this, m_family.deleteQuestion + QryData->text(m_family.billColumn) +
                                          FollowUps::deleteNote(followUps) + QStringLiteral("？")))
        return;
    // The delete is sent at once with applyBatch rather than waiting for a later save.
    QryData->deleteCurrent();
    QryData->applyBatch();
}

void RecordListWindow::TbExportClick() {
    if (!UserRights::held(UserRights::Right::Export)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    const ExportTable table = ExportTable::fromView(dxDBGrid1, Panel1->text());
    // The log is written only when the export reports success, and it records the table's row
    // count.
    if (ExportCommand::run(this, table, Panel1->text()))
        ExportLog::write(Panel1->text(), table.rowCount());
}

void RecordListWindow::TbImportClick() {
    if (!UserRights::held(UserRights::Right::Import)) {
        MessageBoxService::refuse(this, UserRights::refusalText());
        return;
    }
    ImportWindow window(m_family, this);
    ModalSeam::exec(&window);
    // The new records carry today's date: the range is stretched to today so they show. Edits
    // pending in the list are left alone; 刷新 shows the new rows then.
    if (window.importedRows() > 0 && !QryData->hasPendingChanges()) {
        // The end date moves only when it lies before today. A later end date is kept.
        if (DateText::parse(Dtp2->text()) < QDate::currentDate())
            Dtp2->setText(DateText::today());
        BtQueryClick();
    }
}

void RecordListWindow::dxDBGrid1DblClick() {
    if (m_detail)
        ModalSeam::exec(m_detail);
}

void RecordListWindow::TbPrintClick() {
    if (m_detail)
        m_detail->PrintRecord(percentText());
}

// Returns the distinct dictionary values of one type name, read from the Value column.
QStringList RecordListWindow::QueryDictValues(const QString& typeName) {
    FreeQuery q = Session::current().query();
    q.setSql(QStringLiteral("Select distinct Value  from S_字典 where TypeName=:Typename "));
    q.setParam(QStringLiteral("Typename"), typeName);
    q.open();
    QStringList items;
    FillItemsFromQuery(items, q, QStringLiteral("Value"));
    return items;
}

void RecordListWindow::FillPickLists() {
    if (!m_detail)
        return;
    // Each pick list's editor in the detail is filled from its dictionary type.
    for (const RecordFamily::PickList& p : m_family.pickLists) {
        m_detail->setItems(p.editor, QueryDictValues(p.dictType));
    }
    if (m_detail->LBYj)
        m_detail->LBYj->setText(percentText());
}

QString RecordListWindow::percentText() const {
    // A family without a percent function shows and prints "0".
    return QString::number(m_family.percent ? m_family.percent() : 0);
}

bool RecordListWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F9:
        close();
        return true;
    case Qt::Key_F2:
        // In families that add no rows, F2 and F4 are still swallowed, so the template's handler
        // never sees them.
        return m_family.addsRows ? clickIfEnabled(TbNew) : true;
    case Qt::Key_F3:
        return clickIfEnabled(TbModfiy);
    case Qt::Key_F4:
        return m_family.addsRows ? clickIfEnabled(TbDelete) : true;
    case Qt::Key_F8:
        return clickIfEnabled(TbPrint);
    case Qt::Key_I:
        if (event->modifiers() == Qt::ControlModifier && !TbImport->isHidden())
            return clickIfEnabled(TbImport);
        return false;
    default:
        return Ttemplet::FormKeyDown(event);
    }
}

// The set is rebuilt on every open. No user code, a missing key or owner column, or an empty list
// clears the row mark.
void RecordListWindow::MarkStaleRecords() {
    DatabaseConnection& c = Session::current().ADOConnection1;
    const QString user = Session::current().CurrentUser.UserCode;
    const int key = QryData->columnIndex(m_family.keyField);
    const int owner = QryData->columnIndex(PhoneMask::ownerColumn());
    const int registered = QryData->columnIndex(m_family.dateColumn);
    m_stale.clear();
    if (user.isEmpty() || key < 0 || owner < 0 || QryData->isEmpty()) {
        QryData->setRowMark({});
        return;
    }
    // The first pass collects the agent's own keys, so the last contacts come from a single
    // FollowUps lookup.
    QList<qint64> mine;
    for (int r = 0; r < QryData->recordCount(); ++r)
        if (QryData->valueAt(r, owner).toString() == user)
            mine << QryData->valueAt(r, key).toLongLong();
    const QHash<qint64, QDate> last = FollowUps::lastContacts(c, m_family.table, mine);
    const int days = FollowUps::days(c);
    const QDate today = QDate::currentDate();
    for (int r = 0; r < QryData->recordCount(); ++r) {
        if (QryData->valueAt(r, owner).toString() != user)
            continue;
        const qint64 id = QryData->valueAt(r, key).toLongLong();
        // With no follow-up, the registration date counts as the last contact. Without that column
        // the date is invalid, and FollowUps::stale decides what that means.
        const QDate contact = last.contains(id) ? last.value(id)
                              : registered >= 0 ? QryData->valueAt(r, registered).toDate()
                                                : QDate();
        if (FollowUps::stale(contact, today, days))
            m_stale.insert(id);
    }
    // For example, with 7 days the tip reads 已超过 7 天未跟进.
    const QString tip = QStringLiteral("已超过 %1 天未跟进").arg(days);
    // The mark is worked out per row from the set. Rows not in the set get an empty pair, and
    // marked rows get a fixed background colour and the tip.
    QryData->setRowMark([this, key, tip](const BatchDataSet& data, int row) -> std::pair<QVariant, QString> {
        if (!m_stale.contains(data.valueAt(row, key).toLongLong()))
            return {};
        return {QColor(0xff, 0xe4, 0xc4), tip};
    });
}
