-- One opening-stock entry for its edit window, with its store's and goods' names and its
-- audit flag (0 open, 1 audited). :1 the record id.
SELECT s.InitialStorage_ID, s.InitialStorage_Date, s.Store_ID, st.Store_Name, s.Goods_No,
       g.Goods_Name, s.InitialStorage_Cost, s.InitialStorage_Qty, s.InitialStorage_Amount,
       s.InitialStorage_Remark, s.InitialStorage_CHECK
FROM T001_InitialStorage s
LEFT JOIN T001_Goods g ON g.Goods_No = s.Goods_No
LEFT JOIN T001_Store st ON st.Store_ID = s.Store_ID
WHERE s.InitialStorage_ID = :1
