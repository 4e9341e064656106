-- What the first start of a server still has to make after the system database: the
-- demonstration book ('pending', then 'making' while a start makes it, 'done'). A system
-- database from before this script has had its first start.
CREATE TABLE TSetup_State (
    Step {ci_text} NOT NULL PRIMARY KEY,
    State TEXT NOT NULL
);
INSERT INTO TSetup_State (Step, State) VALUES ('SampleBook', 'done');
