#pragma once

#include <QProgressDialog>

#include <functional>

class DatabaseConnection;

// The window over the search index's build after a database from an older program is opened:
// the records done of the records in all, and 取消, which leaves the program working without
// search until its next start (the build then goes on where it stopped).
class SearchIndexBuildDialog : public QProgressDialog {
    Q_OBJECT

public:
    explicit SearchIndexBuildDialog(QWidget* parent = nullptr);

    // Builds what is left of the index; the window shows only when there is something to do.
    // True when the index is whole.
    static bool run(DatabaseConnection& connection, QWidget* parent = nullptr);
    // The test's hook: called with the window at each chunk, before the window decides to go on.
    static void setChunkHook(std::function<void(SearchIndexBuildDialog&)> hook);

    static QString caption() { return QStringLiteral("正在建立查找索引 …"); }
};
