-- The front-desk shift hand-overs whose shift ended within the days of a range, in time order.
-- :1 start day, :2 end day (the whole day); :3 the search field: "0" the staff member's name
-- (containing the text, without case), anything else: every hand-over; :4 the search text,
-- trimmed.
SELECT l.PosLog_ID, l.PosLog_Name, l.PosLog_Start, l.PosLog_End, l.PosLog_Count,
       l.PosLog_Amount, l.PosLog_Cash, l.PosLog_Remark
FROM T201_PosLog l
WHERE l.PosLog_End >= CAST(:1 AS {date}) AND l.PosLog_End < {add_days :2, 1}
  AND (CAST(:3 AS TEXT) <> '0'
       OR l.PosLog_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                                 '%', '!%'), '_', '!_') || '%' ESCAPE '!')
ORDER BY l.PosLog_End, l.PosLog_ID
