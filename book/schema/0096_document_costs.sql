-- What each document's save did to the moving-average cost of each goods it changed: the cost
-- before and after. Undoing the document (a delete, or a change before the new lines) puts the
-- cost back to what it was before, exactly, while the goods still holds the cost the document
-- left it and no later document changed it (Cost_Seq: the order of the saves); the rule's
-- own undo, rounded to the cent at each line, drifts when a document is much larger than the
-- stock before it. Documents saved before this table have no rows: their undo is the rule's.
CREATE TABLE T005_DocumentCost (
    Cost_Kind {ci_text} NOT NULL,
    Cost_No {ci_text} NOT NULL,
    Goods_ID INTEGER NOT NULL,
    Cost_Seq BIGINT NOT NULL,
    Cost_Before DOUBLE PRECISION NOT NULL,
    Cost_After DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (Cost_Kind, Cost_No, Goods_ID)
);
CREATE INDEX T005_DocumentCost_Goods ON T005_DocumentCost (Goods_ID, Cost_Seq);
CREATE INDEX T005_DocumentCost_Seq ON T005_DocumentCost (Cost_Seq);
