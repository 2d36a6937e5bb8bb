#pragma once

#include <QByteArray>
#include <QString>

// The form the file keeps a search document in, about half its UTF-8 bytes: digits two to a byte,
// the characters most addresses and names are made of one byte each, other ideographs two bytes,
// anything else three. Line breaks at the end hold no grams and are left out.
class DocumentPacking {
public:
    static QByteArray pack(QStringView document);
    // A packed form cut short gives the characters before the cut.
    static QString unpack(QByteArrayView packed);
};
