-- A sale's lines by their document's number hold the goods, the quantity and the amount as
-- well: the goods sales summary sums a range's lines per goods from this index alone, without
-- reading the lines themselves (a million lines in under a second). The number's own index is
-- its first column.
CREATE INDEX T003_SalesBillB_NoGoods ON T003_SalesBillB (SalesBillB_No, Goods_No,
                                                          SalesBillB_Qty, SalesBillB_Amount);
DROP INDEX T003_SalesBillB_No;
CREATE INDEX T003_SalesCashB_NoGoods ON T003_SalesCashB (SalesCashB_No, Goods_No,
                                                          SalesCashB_Qty, SalesCashB_Amount);
DROP INDEX T003_SalesCashB_No;
CREATE INDEX T003_SalesReturnB_NoGoods ON T003_SalesReturnB (SalesReturnB_No, Goods_No,
                                                              SalesReturnB_Qty,
                                                              SalesReturnB_Amount);
DROP INDEX T003_SalesReturnB_No;
