-- Express-waybill styles: the templates a waybill can be printed on. The report designer adds
-- a style with its template file's bytes; the waybill page lists the styles by QP_Report_Lei,
-- newest first by QP_Report_IsUpdate, and prints on the template at QP_Report_FilesPath.
CREATE TABLE T021_QuickPrintB (
    QP_Report_ID {auto_id},
    QP_Report_Lei TEXT,
    QP_Report_FilesPath TEXT,
    QP_Report_IsUpdate INTEGER,
    QP_Report_File {blob},
    QP_Report_Ext TEXT
);
