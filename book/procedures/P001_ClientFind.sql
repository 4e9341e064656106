-- One client for its edit window and its printed card, with the name of its area.
-- :1 the record id.
SELECT c.*, ar.Area_Name
FROM T001_Client c
LEFT JOIN T001_Area ar ON ar.Area_ID = c.Area_ID
WHERE c.Client_ID = :1
