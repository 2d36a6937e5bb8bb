/*
 * Builds the purchase demand family by copying the rent demand family and changing only what
 * differs: table, SQL, captions, the price column, the editor group, the partner table for
 * matching, the index stem, the search entry and the bill template. The result is built once, on
 * first use, and shared.
 */
#include "PurchaseFamily.h"

#include "RecordFamily.h"
#include "RentFamily.h"

namespace {

// The rent demands' description over H_求购表: the texts of the window pair and the price.
RecordFamily build() {
    // A copy of the rent family, so the rent family itself stays unchanged.
    RecordFamily f = RentFamily::get();
    f.table = QStringLiteral("H_求购表");
    f.baseSql = QStringLiteral("Select * from H_求购表");
    f.listCaption = QStringLiteral("房屋求购管理");
    f.querySql = QStringLiteral(
        " Select * from  H_求购表 where  编辑日期 between :beginDate and :EndDate Order by 编辑日期 DESC  ");
    f.bands = {QStringLiteral("求购信息一览表")};
    // The grid keeps its place and band for the rent column; it only reads 售价 instead.
    for (RecordFamily::GridColumn& c : f.columns)
        if (c.column == u"租金")
            c.column = QStringLiteral("售价");

    const QString seeker = QStringLiteral("求购方信息");
    f.detailCaption = QStringLiteral("房屋求购");
    f.detailTitle = QStringLiteral("房屋求购详细信息");
    f.groups = {seeker};
    // groups now holds only the seeker group, so every grouped editor is moved into it; an editor
    // left in an old group would be reported by problems() as having no group.
    for (RecordFamily::Editor& e : f.editors) {
        if (!e.group.isEmpty())
            e.group = seeker;
        // The rent editor keeps its name and place but edits the price, in 万元.
        if (e.name == QLatin1String("DbEdtZJ")) {
            e.column = QStringLiteral("售价");
            e.label = QStringLiteral("售价");
            e.unit = QStringLiteral("(万元)");
        }
    }
    f.duplicateNoun = QStringLiteral("求购信息");
    f.partnerTable = QStringLiteral("H_出售表");
    f.matchPrice = QStringLiteral("售价");
    f.matchNoun = QStringLiteral("求购信息");
    f.indexStem = QStringLiteral("求购表");
    f.searchCode = 4;
    f.searchCaption = QStringLiteral("房屋求购");
    f.printTemplate = QStringLiteral("/Template/求购单.Rtm");
    return f;
}

} // namespace

// A function-local static: built on the first call and shared by every later one.
const RecordFamily& PurchaseFamily::get() {
    static const RecordFamily family = build();
    return family;
}
