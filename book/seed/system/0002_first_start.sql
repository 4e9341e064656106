-- The system database of the template has its first start before it: the demonstration book is
-- still to be made.
UPDATE TSetup_State SET State = 'pending' WHERE Step = 'SampleBook';
