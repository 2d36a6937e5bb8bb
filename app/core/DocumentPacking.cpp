#include "DocumentPacking.h"

#include <array>

namespace {

// Byte codes: 0x00-0x63 two digits, 0x64-0x6d one digit, 0x6e a line break, 0x6f a character
// given whole in the next two bytes (high byte first), 0x70-0xad a character of the table below,
// 0xae-0xff with the next byte an ideograph of U+4E00-U+9FFF.
constexpr uchar Single = 0x64;
constexpr uchar Break = 0x6e;
constexpr uchar Whole = 0x6f;
constexpr uchar Common = 0x70;
constexpr uchar Ideograph = 0xae;
constexpr char16_t FirstIdeograph = 0x4e00;
constexpr char16_t LastIdeograph = 0x9fff;

// What addresses are built of (province to room), common place words, the commonest surnames.
constexpr char16_t CommonCharacters[] = u"省市区县镇乡村街路道巷弄里号幢栋座楼单元室层小花园苑城大厦广场"
                                        u"东西南北中新山江湖华王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑";
constexpr int CommonCount = int(std::size(CommonCharacters)) - 1;
static_assert(Common + CommonCount == Ideograph, "the table fills the codes between");

// The code of each ideograph in the table, -1 for the others.
const std::array<qint8, LastIdeograph - FirstIdeograph + 1>& commonCodes() {
    static const auto codes = [] {
        std::array<qint8, LastIdeograph - FirstIdeograph + 1> out;
        out.fill(-1);
        for (int i = 0; i < CommonCount; ++i)
            out[CommonCharacters[i] - FirstIdeograph] = qint8(i);
        return out;
    }();
    return codes;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QByteArray DocumentPacking::pack(QStringView document) {
    qsizetype end = document.size();
    while (end > 0 && document[end - 1] == u'\n')
        --end;
    const auto& common = commonCodes();
    QByteArray out;
    out.reserve(end * 2);
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = document[i].unicode();
        if (isDigit(c)) {
            if (i + 1 < end && isDigit(document[i + 1].unicode())) {
                out += char((c - u'0') * 10 + (document[i + 1].unicode() - u'0'));
                ++i;
            } else {
                out += char(Single + (c - u'0'));
            }
        } else if (c == u'\n') {
            out += char(Break);
        } else if (c >= FirstIdeograph && c <= LastIdeograph) {
            const int code = common[c - FirstIdeograph];
            if (code >= 0) {
                out += char(Common + code);
            } else {
                const int offset = c - FirstIdeograph;
                out += char(Ideograph + (offset >> 8));
                out += char(offset & 0xff);
            }
        } else {
            out += char(Whole);
            out += char(c >> 8);
            out += char(c & 0xff);
        }
    }
    return out;
}

QString DocumentPacking::unpack(QByteArrayView packed) {
    QString out;
    out.reserve(packed.size() * 2);
    const qsizetype n = packed.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = uchar(packed[i]);
        if (b < Single) {
            out += QChar(u'0' + b / 10);
            out += QChar(u'0' + b % 10);
        } else if (b < Break) {
            out += QChar(u'0' + (b - Single));
        } else if (b == Break) {
            out += u'\n';
        } else if (b == Whole) {
            if (i + 2 >= n)
                break;
            out += QChar(char16_t(uchar(packed[i + 1]) << 8 | uchar(packed[i + 2])));
            i += 2;
        } else if (b < Ideograph) {
            out += QChar(CommonCharacters[b - Common]);
        } else {
            if (i + 1 >= n)
                break;
            out += QChar(char16_t(FirstIdeograph + ((b - Ideograph) << 8 | uchar(packed[i + 1]))));
            ++i;
        }
    }
    return out;
}
