-- One supplier for its edit window and its printed card, with the name of its area.
-- :1 the record id.
SELECT s.*, ar.Area_Name
FROM T001_Supplier s
LEFT JOIN T001_Area ar ON ar.Area_ID = s.Area_ID
WHERE s.Supplier_ID = :1
