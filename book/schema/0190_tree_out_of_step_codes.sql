-- The codes typed in by hand out of the three-character steps below the top level, which a
-- tree shows at its opening under the root: a partial index holds them alone, so that the tree
-- reads them without a scan of the whole table (over a million goods types, a fifth of a second
-- before the first paint), and costs nothing for the codes in step. Both engines use a partial
-- index only for a query whose WHERE holds its predicate's terms as they stand: the tree's read
-- (core/codetree.cpp) repeats these word for word, with the table's top-level code length.
CREATE INDEX T001_Department_OutOfStep ON T001_Department (Department_ID)
    WHERE LENGTH(Department_ID) > 3 AND (LENGTH(Department_ID) - 3) % 3 <> 0;
CREATE INDEX T001_GoodsType_OutOfStep ON T001_GoodsType (GoodsType_ID)
    WHERE LENGTH(GoodsType_ID) > 4 AND (LENGTH(GoodsType_ID) - 4) % 3 <> 0;
