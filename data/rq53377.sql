-- RQ53377.mdb: logger database of the RQ 53377 Portable (SQLite 3).
-- Date is ISO text "yyyy-mm-dd", Time the full moment "yyyy-mm-dd hh:mm:ss",
-- so both sort and compare in time order whatever the regional settings.
-- The field order is part of the format: fields are also read by position.
PRAGMA encoding = 'UTF-8';
BEGIN;
CREATE TABLE Device (
  Model TEXT NOT NULL
);
INSERT INTO Device (Model) VALUES ('RQ 53377');

-- One row per downloaded sample. Value1..Value4: readings 1 to 4 as shown in
-- the lot window ("#0.0" with a point, or "----" out of range). RecType: 1
-- log-on-demand record, 2 auto-logging record. Remark: left empty by the
-- download, shown by the views in their last column.
CREATE TABLE "53377" (
  "Date"    TEXT,
  "Time"    TEXT,
  "Value1"  TEXT,
  "Value2"  TEXT,
  "Value3"  TEXT,
  "Value4"  TEXT,
  "InstrID" TEXT,
  "TAG_ID"  TEXT,
  "RecType" INTEGER,
  "Remark"  TEXT
);

-- One row per save of samples: the instrument id of the meter (repeats allowed).
CREATE TABLE InstrID (
  InstrID TEXT
);
COMMIT;
