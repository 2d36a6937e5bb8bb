#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// A lean reader of UTF-8 XML as the parts of a workbook hold it: elements by their local names
// (any prefix dropped), their attributes as written, and text with entities and character
// references resolved and line ends made "\n". Doctype, comments and processing instructions are
// passed over; CDATA is text. It checks no more than that each tag is complete and the document
// ends: a sheet of a hundred thousand rows is read several times faster than by a general reader.
class XmlScanner {
public:
    // Fills into with at most max bytes; 0 at the end of the data.
    using Fill = std::function<qsizetype(char* into, qsizetype max)>;

    class Tag {
    public:
        QByteArrayView name;  // local name
        QByteArrayView attrs; // what follows the name inside the tag
        // The raw value of an attribute named exactly so (with any prefix); empty when absent.
        QByteArrayView attribute(QByteArrayView attributeName) const;
    };
    class Handler {
    public:
        virtual ~Handler() = default;
        // Returning false stops the reading.
        virtual bool start(const Tag& tag) = 0; // an empty element gives start, then end
        virtual bool end(QByteArrayView name) = 0;
        // Raw text between tags; decode() resolves it. cdata: the text of a CDATA section, as is.
        virtual bool text(QByteArrayView raw, bool cdata) = 0;
    };

    // Throws std::runtime_error(truncated) when the data end inside a tag or an open element.
    static void scan(const Fill& fill, Handler& handler, const char* truncated);

    // Appends raw text with its references resolved and its line ends normalised.
    static void decode(QByteArrayView raw, QByteArray& into);
    static void appendCdata(QByteArrayView raw, QByteArray& into);
    // What text() was handed, either kind.
    static void appendText(QByteArrayView raw, bool cdata, QByteArray& into) {
        cdata ? appendCdata(raw, into) : decode(raw, into);
    }
};
