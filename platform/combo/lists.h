// The fixed drop-down lists of the document windows.
#pragma once

class MultiColumnCombo;

// "收据", "普通发票", "增值发票"; nothing chosen.
void fillInvoiceTypeList(MultiColumnCombo *combo);
// "寄方付", "收方付", "第三方付"; nothing chosen.
void fillFreightPayerList(MultiColumnCombo *combo);
