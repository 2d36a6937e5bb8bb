#pragma once

#include <QString>

// The one search over every record family for text: the results window when anything is found,
// otherwise a message saying that nothing was.
void ShowSearchForm(const QString& text);
