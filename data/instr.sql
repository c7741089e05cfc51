-- Instrument database (instr.mdb / newinstr.mdb), SQLite 3.
-- Built at build time by data/databases.cmake. The meaning of every protocol
-- value is recorded in data/models.md; the simulators under sim/ speak the
-- same values. Yes/No fields hold -1 for Yes and 0 for No.
PRAGMA encoding = 'UTF-8';
BEGIN TRANSACTION;

-- One row per bench model, listed in the bench window's model list.
CREATE TABLE Bench (
  Model      TEXT    NOT NULL,
  cmdprefix  INTEGER NOT NULL,
  nmisure    INTEGER NOT NULL,
  set1 TEXT NOT NULL DEFAULT '', set2 TEXT NOT NULL DEFAULT '',
  set3 TEXT NOT NULL DEFAULT '', set4 TEXT NOT NULL DEFAULT '',
  cmd1 TEXT NOT NULL DEFAULT '', cmd2 TEXT NOT NULL DEFAULT '',
  cmd3 TEXT NOT NULL DEFAULT '', cmd4 TEXT NOT NULL DEFAULT '',
  um1  TEXT NOT NULL DEFAULT '', um2  TEXT NOT NULL DEFAULT '',
  um3  TEXT NOT NULL DEFAULT '', um4  TEXT NOT NULL DEFAULT '',
  dlyprefix  INTEGER NOT NULL,
  dlyset2cmd INTEGER NOT NULL,
  dlycmd2set INTEGER NOT NULL,
  TimeOut    INTEGER NOT NULL
);


-- Table-driven models (plain replies ended by CR)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 50984', 27, 2, 'PHR', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 50914', 27, 2, 'ECR', '', '', '', 'EC?', 'TE?', '', '', 'µS', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9144', 27, 3, 'DOR', 'TER', '', '', 'DO?', 'TE?', 'SA?', '', 'ppm', '°C', '%', '', 50, 100, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 501144', 27, 2, '', '', '', '', 'DO?', 'TE?', '', '', 'ppm', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 5469', 27, 2, '', '', '', '', 'EC?', 'TE?', '', '', 'µS', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('QSB 644', 27, 1, '', '', '', '', 'CNC?', '', '', '', 'ppm', '', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('QSB 647', 27, 1, '', '', '', '', 'CNC?', '', '', '', 'ppm', '', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 644', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 647', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 649', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y 644', 27, 1, '', '', '', '', 'ABS?', '', '', '', 'Abs', '', '', '', 50, 100, 50, 1000);

-- pH meters reporting pH in thousandths (plain replies)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 567147', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 507147', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 947', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 944', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 979', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('PH 976', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);

-- RQ 99X (STX-framed replies)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 997', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 999', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 996', 27, 4, '', '', '', '', 'PH?', 'MV?', 'IS?', 'TE?', 'pH', 'mV', 'ppm', '°C', 50, 50, 50, 1500);

-- RQ 98X (new firmware: KTXYZ live request; old firmware: these table commands, STX-framed)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 984', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 987', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 981', 27, 3, '', '', '', '', 'PH?', 'MV?', 'TE?', '', 'pH', 'mV', '°C', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 986', 27, 4, '', '', '', '', 'PH?', 'MV?', 'TE?', 'IS?', 'pH', 'mV', '°C', 'ppm', 50, 50, 50, 1500);

-- KTXYZ family (own live requests; the row gives prefix, pauses and time-out)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 779', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 776', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 794', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 797', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 799', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('KT 704', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('KT 724', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('KT 734', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('KT 754', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 1500);

-- RQ 988 (reading request RAS, STX-framed)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 988', 27, 1, '', '', '', '', 'RAS', '', '', '', 'pH', '', '', '', 50, 50, 50, 3000);

-- RQ197X (own checksummed frame; the row gives prefix, pauses and time-out)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1977', 27, 1, '', '', '', '', '', '', '', '', 'pH', '', '', '', 20, 0, 50, 2000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1979', 27, 2, '', '', '', '', '', '', '', '', 'pH', 'pH', '', '', 20, 0, 50, 2000);

-- Thermometers (send frames by themselves; nothing is requested)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 56867R', 27, 1, '', '', '', '', '', '', '', '', '°C', '', '', '', 0, 0, 0, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 56887R', 27, 1, '', '', '', '', '', '', '', '', '°C', '', '', '', 0, 0, 0, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 56869R', 27, 2, '', '', '', '', '', '', '', '', '°C', '°C', '', '', 0, 0, 0, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 56889R', 27, 2, '', '', '', '', '', '', '', '', '°C', '°C', '', '', 0, 0, 0, 1000);

-- Turbidity meter TZ 9444-77 (cmd1 identify, cmd2 log count, cmd3 log download, cmd4 calibration)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('TZ 9444-77', 27, 1, '', '', '', '', 'MOD', 'CNT', 'LOG', 'CAL', 'NTU', '', '', '', 100, 500, 300, 2000);

-- RQ556XX (cmd1 identify, cmd2 reading, cmd3 setup, cmd4 calibration; set1..4 select measure 0..3)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 55694', 27, 2, 'MS0', 'MS1', 'MS2', 'MS3', 'MOD', 'RDG', 'SET', 'CAL', 'µS/cm', '°C', '', '', 50, 200, 50, 500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9644', 27, 2, 'MS0', 'MS1', 'MS2', 'MS3', 'MOD', 'RDG', 'SET', 'CAL', 'µS/cm', '°C', '', '', 50, 200, 50, 500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 5569', 27, 2, 'MS0', 'MS1', 'MS2', 'MS3', 'MOD', 'RDG', 'SET', 'CAL', 'µS/cm', '°C', '', '', 50, 200, 50, 500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 5363', 27, 2, 'MS0', 'MS1', 'MS2', 'MS3', 'MOD', 'RDG', 'SET', 'CAL', 'µS/cm', '°C', '', '', 50, 200, 50, 500);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 5362', 27, 2, 'MS0', 'MS1', 'MS2', 'MS3', 'MOD', 'RDG', 'SET', 'CAL', 'µS/cm', '°C', '', '', 50, 200, 50, 500);

-- Photometers (listed in Y7XX.mdb; family 0 models get Chr(cmdprefix) before commands)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('YABS', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y944', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y946', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y941', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y948', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y940', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y942', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y943', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y945', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y974', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y977', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y979', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y976', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y971', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y978', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y970', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y973', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y975', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y994', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y990', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y55', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y997', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y644', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y646', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y641', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y648', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y640', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y642', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y643', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y645', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y674', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y677', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y679', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y676', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y671', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y678', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y670', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y673', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y675', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y694', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y690', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('Y697', 27, 1, '', '', '', '', '', '', '', '', '', '', '', '', 100, 0, 100, 3000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 50277', 27, 1, '', '', '', '', '', '', '', '', 'mg/L', '', '', '', 100, 0, 100, 3000);

-- Models named only by the graph label rules (table-driven rows)
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1997', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1999', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1697', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1897', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 1899', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 6994', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 6997', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 6999', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9971', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9978', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9970', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9997', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9999', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9996', 27, 2, '', '', '', '', 'PH?', 'TE?', '', '', 'pH', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 6879', 27, 2, '', '', '', '', 'EC?', 'TE?', '', '', 'µS', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9884', 27, 2, '', '', '', '', 'EC?', 'TE?', '', '', 'µS', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9144-9445', 27, 2, '', '', '', '', 'EC?', 'TE?', '', '', 'µS', '°C', '', '', 50, 100, 50, 1000);
INSERT INTO Bench (Model, cmdprefix, nmisure, set1, set2, set3, set4, cmd1, cmd2, cmd3, cmd4, um1, um2, um3, um4, dlyprefix, dlyset2cmd, dlycmd2set, TimeOut) VALUES ('RQ 9644-9445', 27, 2, '', '', '', '', 'EC?', 'TE?', '', '', 'µS', '°C', '', '', 50, 100, 50, 1000);

-- One row per portable model, listed in the main window's model list
-- ("RQ 5624677" is listed as "RQ 56246-77").
CREATE TABLE Printer (
  Model         TEXT    NOT NULL,
  prefix        INTEGER NOT NULL,
  setprefix     TEXT    NOT NULL DEFAULT '',
  requestprefix TEXT    NOT NULL DEFAULT '---',
  ACK           INTEGER NOT NULL,
  NAK           INTEGER NOT NULL,
  start         INTEGER NOT NULL,
  "end"         INTEGER NOT NULL,
  status        TEXT    NOT NULL DEFAULT '',
  setlot        TEXT    NOT NULL DEFAULT '',
  getlot        TEXT    NOT NULL DEFAULT '',
  endcmd        TEXT    NOT NULL DEFAULT '',
  baudcmd       TEXT    NOT NULL DEFAULT '',
  prefixdelay   INTEGER NOT NULL,
  datadelay     INTEGER NOT NULL,
  cmd2cmddelay  INTEGER NOT NULL,
  TimeOut       INTEGER NOT NULL,
  nch           INTEGER NOT NULL,
  descr1 TEXT NOT NULL DEFAULT '', descr2 TEXT NOT NULL DEFAULT '',
  descr3 TEXT NOT NULL DEFAULT '', descr4 TEXT NOT NULL DEFAULT '',
  q1 REAL NOT NULL DEFAULT 0, q2 REAL NOT NULL DEFAULT 0,
  q3 REAL NOT NULL DEFAULT 0, q4 REAL NOT NULL DEFAULT 0,
  m1 REAL NOT NULL DEFAULT 1, m2 REAL NOT NULL DEFAULT 1,
  m3 REAL NOT NULL DEFAULT 1, m4 REAL NOT NULL DEFAULT 1
);


-- KTXYZ portable models (prefix character, STX/ETX text packets)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 794', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 797', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'pH', 'ISE', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 799', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('KT 704', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'pH', 'ISE', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('KT 724', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'µS', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('KT 734', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'pH', 'µS', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('KT 754', 27, '', '---', 6, 21, 2, 3, 'LDR', '', '', 'END', 'BDR', 0, 20, 100, 2000, 2, 'ppm', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);

-- Prefix-character portable models (generic lot download)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 501144', 27, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'ppm', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 9144', 27, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'ppm', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('PH 647', 27, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);

-- Generic portable model (generic lot download)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 566644', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);

-- RQ 533XX / RQ 539XX / PH 614 loggers (getlot + two-digit lot, LOD for lot 0)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53314', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 4, '°C/°F', '°C/°F', '°C/°F', '°C/°F', 0.0, 0.0, 0.0, 0.0, 0.1, 0.1, 0.1, 0.1);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53341', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 4, '°C/°F', '°C/°F', '°C/°F', '°C/°F', 0.0, 0.0, 0.0, 0.0, 0.1, 0.1, 0.1, 0.1);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53347', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 1, '°C/°F', '', '', '', 0.0, 0.0, 0.0, 0.0, 0.1, 1.0, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53374', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 1, '°C/°F', '', '', '', 0.0, 0.0, 0.0, 0.0, 0.1, 1.0, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53377', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 1, '°C/°F', '', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 1.0, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53394', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 2, '°C/°F', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.1, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53914', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 3, 'pH', 'mV', '°C/°F', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 0.1, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53964', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('PH 614', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'LOT', 'END', 'BDR', 50, 20, 100, 1000, 3, 'pH', 'mV', '°C/°F', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 0.1, 1.0);

-- RQ 537XX / RQ 536XX / PH 984 / RQ 55711 / KT 640 loggers (getlot after the status read)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53604', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 4, 'Value 1', 'Value 2', 'Value 3', '°C', 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53704', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 3, 'pH', 'mV', '°C', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 0.1, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53714', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53784', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 3, 'pH', 'mV', '°C', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 0.1, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('PH 984', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 3, 'pH', 'mV', '°C', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 0.1, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 55711', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 3, 'pH', 'mV', '°C', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 0.1, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('KT 640', 0, '#', '---', 6, 21, 2, 13, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 4, 'Value 1', 'Value 2', 'Value 3', '°C', 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0);

-- RQ197X portable (own checksummed frame; the row gives the time-out)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 1977', 0, '', '---', 6, 21, 2, 13, '', '', '', '', '', 0, 0, 50, 2000, 1, 'pH', '', '', '', 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 1979', 0, '', '---', 6, 21, 2, 13, '', '', '', '', '', 0, 0, 50, 2000, 2, 'pH', 'pH', '', '', 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0);

-- Portable turbidity meters (STX/ETX packets with check byte)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 5624677', 0, '#', '---', 6, 21, 2, 3, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 200, 2000, 1, 'NTU', '', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 1.0, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('Y 791', 0, '#', '---', 6, 21, 2, 3, 'STS', '', 'GLT', 'END', 'BDR', 50, 20, 200, 2000, 1, 'NTU', '', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 1.0, 1.0, 1.0);

-- Models named only by the graph label rules (generic lot download)
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53701', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53706', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53707', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53708', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53709', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53730', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53731', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53733', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53736', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53738', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53739', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53752', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53754', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53756', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53757', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53759', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);
INSERT INTO Printer (Model, prefix, setprefix, requestprefix, ACK, NAK, start, "end", status, setlot, getlot, endcmd, baudcmd, prefixdelay, datadelay, cmd2cmddelay, TimeOut, nch, descr1, descr2, descr3, descr4, q1, q2, q3, q4, m1, m2, m3, m4) VALUES ('RQ 53604-9445', 0, '#', '---', 6, 21, 2, 13, 'STS', 'SLT', 'GLT', 'END', 'BDR', 50, 20, 100, 1000, 2, 'pH', '°C/°F', '', '', 0.0, 0.0, 0.0, 0.0, 0.01, 0.1, 1.0, 1.0);

-- First-start flag: Yes until the program has written its first-start
-- defaults into 8944.ini.
CREATE TABLE Security (
  FirstStart INTEGER NOT NULL
);
INSERT INTO Security (FirstStart) VALUES (-1);

-- The 200 lot tags (tag identifier and lot name); free entries are empty.
CREATE TABLE LotTagsID (
  LotNo   INTEGER NOT NULL,
  LotTag  TEXT    NOT NULL DEFAULT '',
  LotName TEXT    NOT NULL DEFAULT ''
);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO LotTagsID (LotNo, LotTag, LotName) SELECT i, '', '' FROM n;

COMMIT;
