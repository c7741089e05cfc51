-- RQ50277.mdb: logger database of the RQ 50277 Bench-Top photometer (SQLite 3).
-- Date is ISO text "yyyy-mm-dd", Time the full moment "yyyy-mm-dd hh:mm:ss",
-- so both sort and compare in time order whatever the regional settings.
-- The field order is part of the format: fields are also read by position.
PRAGMA encoding = 'UTF-8';
BEGIN;
CREATE TABLE Device (
  Model TEXT NOT NULL
);
INSERT INTO Device (Model) VALUES ('RQ 50277');

-- One row per downloaded log record. Reading: raw value / divisor, with a
-- point; Value: the record's second (floating-point) number; Value3..Value5
-- written empty; RecType: the number of the record's method parameter;
-- Remark: the flagged-record remark or empty; Parameter: the method's name.
CREATE TABLE "50277" (
  "Date"      TEXT,
  "Time"      TEXT,
  "Reading"   TEXT,
  "Value"     TEXT,
  "Value3"    TEXT,
  "Value4"    TEXT,
  "Value5"    TEXT,
  "TAG_ID"    TEXT,
  "RecType"   INTEGER,
  "Remark"    TEXT,
  "Parameter" TEXT
);
COMMIT;
