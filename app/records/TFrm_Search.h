#pragma once

#include "RecordSearch.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The results of the one search: the records found, grouped by family, newest first in each.
// Enter or a double click on a record opens it in its family's windows; back here, the search
// runs again so the lines show what the records hold now.
class TFrm_Search : public QDialog {
    Q_OBJECT
public:
    // Opens one record of a family (SearchIndex's 类别) in that family's windows.
    using Opener = std::function<void(int family, qint64 id)>;
    // Runs the search again for the text shown.
    using Searcher = std::function<RecordSearch::Result(const QString& text)>;

    TFrm_Search(Opener opener, Searcher searcher, QWidget* parent = nullptr);

    QLabel* Panel1;
    QLabel* LBSummary;
    QTreeWidget* TvResults;
    QPushButton* BtOpen;
    QPushButton* BtClose;

    void ShowResult(const QString& text, const RecordSearch::Result& result);
    // The record of the current line; false on a family's line or when nothing is listed.
    bool currentRecord(int& family, qint64& id) const;
    void BtOpenClick();

    static QString familyCaption(int family);

private:
    void activated(QTreeWidgetItem* item);
    void select(int family, qint64 id);

    Opener m_opener;
    Searcher m_searcher;
    QString m_text;
};
