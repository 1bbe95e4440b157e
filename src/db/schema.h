// The schema of the working database, as the statements that create it.
#ifndef KALVO_DB_SCHEMA_H_
#define KALVO_DB_SCHEMA_H_

namespace kalvo {

// Executed in this order, each as one statement, exactly as written (the spacing is part of the
// text). The procedures refer to their arguments as ":var_id", which the engine reads itself.
inline constexpr const char* kSchemaStatements[] = {
    "CREATE TABLE VARS (VAR_ID   CHAR(100),GROUP_NODE CHAR(20),GROUP_ID CHAR(20),EXCELR   "
    "INTEGER,EXCELC   INTEGER,VAR_NUM  NUMERIC(18,4));",
    "CREATE TABLE ALL_VARS (VAR_ID   CHAR(100),GROUP_NODE CHAR(20),GROUP_ID CHAR(20),DATATYPE "
    "CHAR(30),EXCELFILEV CHAR(10),EXCELSHEET CHAR(15),EXCELR   INTEGER,EXCELC   INTEGER,VAR_NUM  "
    "NUMERIC(18,4),VAR_TXT  CHAR(255),OUT_TXT  CHAR(255),VAR_MSG  CHAR(255),IS_DUMMY CHAR(1));",
    "create or alter procedure GET_VAL (    VAR_ID char(100)) returns (     VAR_NUM "
    "numeric(18,4)) as begin   FOR SELECT SUM(VAR_NUM) from VARS   WHERE VAR_ID=:var_id   INTO "
    ":VAR_NUM   do suspend; end ",
    "create or alter procedure GET_VAL_BY_GROUP_ID (     VAR_ID char(100),     GROUP_ID "
    "char(20)) returns (     VAR_NUM numeric(18,4)) as begin   FOR SELECT SUM(VAR_NUM) from VARS "
    "  WHERE VAR_ID=:var_id and GROUP_ID=:group_id   INTO :VAR_NUM   do suspend; end ",
    "create index vars_ix_1 on vars var_id",
    "create index all_vars_ix_1 on all_vars var_id",
};

}  // namespace kalvo

#endif  // KALVO_DB_SCHEMA_H_
