-- The company profile: the first row is the profile. Company_ID is typed by the user.
CREATE TABLE T001_Company (
    Company_ID TEXT,
    Company_CN_Name TEXT,
    Company_EN_Name TEXT,
    Company_Tel TEXT,
    Company_CallUser TEXT,
    Company_Fax TEXT,
    Company_Manager TEXT,
    Company_Url TEXT,
    Company_Address TEXT,
    Company_Logo {blob},
    Company_LogoExt TEXT,
    Company_Text1 TEXT,
    Company_Text2 TEXT,
    Company_Text3 TEXT,
    Company_Text4 TEXT
);
