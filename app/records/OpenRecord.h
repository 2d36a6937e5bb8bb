#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Opens one record of a listing or demand table in its family's windows: the list of the
// record's day focused on it, with its detail window over the list. A family whose windows are
// open already (further down, e.g. the window 配对 was started from) is not opened twice; the
// clerk is told so.
void OpenRecord(const QString& table, const QVariant& key, QWidget* parent);
