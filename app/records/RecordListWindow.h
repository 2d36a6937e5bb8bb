#pragma once

#include "Ttemplet.h"

#include <QHash>
#include <QSet>

struct RecordFamily;
class QCheckBox;
class QGroupBox;
class ListCovers;
class RecordDetailWindow;

// A family's list window on the template: the grid laid out from the family's bands and columns,
// the state filter boxes, the query, new, delete, open-detail and the keys. The detail window it
// opens stands on this window's data set.
class RecordListWindow : public Ttemplet {
    Q_OBJECT
public:
    RecordListWindow(const RecordFamily& family, QWidget* parent = nullptr);

    const RecordFamily& family() const { return m_family; }
    void setDetailWindow(RecordDetailWindow* detail);
    RecordDetailWindow* detailWindow() const { return m_detail; }

    QGroupBox* GBOX = nullptr;
    // The cover column (first in the grid) when the workstation shows covers; else null.
    ListCovers* covers() const { return m_covers; }
    static QString coverCaption() { return QStringLiteral("封面"); }
    static constexpr int coverHeight = 40;
    QCheckBox* filterBox(const QString& name) const { return m_boxes.value(name); }
    // 显示封面 in the lists of families with photos: the cover column on or off, kept for this
    // workstation.
    QCheckBox* CbCovers = nullptr;
    void ShowCovers(bool on);

    // 查询: the range of Dtp1..Dtp2 (both days included), the ticked state, newest first.
    void BtQueryClick();
    void TbNewClick();
    void TbDeleteClick();
    // 导出 for holders of the right, logged with the rows written.
    void TbExportClick() override;
    // 导入 (Ctrl+I) for holders of the right: rows of a spreadsheet as new records, then the list
    // again so they show.
    void TbImportClick() override;
    void dxDBGrid1DblClick();
    // The focused row, pending edits and all, on the family's bill with the percent as it stands
    // now (families that print; the others have no handler on 打印).
    void TbPrintClick();
    // The detail window's pick lists from the dictionary, then its percent label.
    void FillPickLists();
    QStringList QueryDictValues(const QString& typeName);
    // Sets the range the way the opening routine does (today minus the family's days to today).
    void SetOpeningRange();
    // The opening routine's part after creating the windows: the detail on this list, the first
    // list, the pick lists, then this window modally.
    void ShowWith(RecordDetailWindow* detail);
    // The same opened for one record (the search): the list of the day it was registered in every
    // state, positioned on it, and its detail window opened over the list at once. A record
    // without a registration day is listed alone.
    void ShowAt(RecordDetailWindow* detail, qint64 id);
    // Lists the day of record id in every state and makes it the current row; false when the
    // record is not there (deleted meanwhile).
    bool QueryRecord(qint64 id);
    // Marks the listed records of the logged-in agent that had no follow-up for the parameter's
    // days (counted from registration when they never had one).
    void MarkStaleRecords();
    bool isMarkedStale(qint64 id) const { return m_stale.contains(id); }

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    // The percent the detail's label shows and the list's bill prints.
    QString percentText() const;

private:
    void layoutGrid();
    void buildFilterBoxes();

    const RecordFamily& m_family;
    RecordDetailWindow* m_detail = nullptr;
    QHash<QString, QCheckBox*> m_boxes;
    QSet<qint64> m_stale;
    ListCovers* m_covers = nullptr;
};
