/*
 * Builds the sale listing detail on the sale family, taking TbSale, TBVacate and its two check
 * lists from the base by object name.
 */
#include "TFrm_SaleDetail.h"

#include "SaleFamily.h"

TFrm_SaleDetail::TFrm_SaleDetail(QWidget* parent) : RecordDetailWindow(SaleFamily::get(), parent) {
    setObjectName(QStringLiteral("Frm_SaleDetail"));
    TbSale = actionButton(QStringLiteral("TbSale"));
    TBVacate = actionButton(QStringLiteral("TBVacate"));
    CLBZW = checkList(QStringLiteral("CLBZW"));
    CLBXS = checkList(QStringLiteral("CLBXS"));
}
