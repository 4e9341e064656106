-- The serial last numbered for each prefix of a table's numbers (a document type and day),
-- kept by the saves that take the numbers, so that the next number is found without reading
-- every number of that day. Checked against the numbers themselves at every use.
CREATE TABLE TNumber_Serial (
    Num_Table {ci_text} NOT NULL,
    Num_Prefix {ci_text} NOT NULL,
    Num_Last BIGINT NOT NULL,
    PRIMARY KEY (Num_Table, Num_Prefix)
);
