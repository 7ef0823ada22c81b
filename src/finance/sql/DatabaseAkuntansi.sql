-- A stand-in for the accounting application's database, holding only what the
-- journal posting and the accounts picker use of it: the chart of accounts and
-- its currency, journal headers and lines, and the journal numbering procedure.
-- Statements end with $$ at the end of a line.
CREATE TABLE IF NOT EXISTS `ak_matauang` (
  `idmatauang` INT(11) NOT NULL,
  `kodeuang` VARCHAR(10) NOT NULL,
  `matauang` VARCHAR(50) NOT NULL,
  PRIMARY KEY (`idmatauang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE IF NOT EXISTS `ak_coa` (
  `kode` VARCHAR(20) NOT NULL,
  `namaakun` VARCHAR(100) NOT NULL,
  `kategori` VARCHAR(50) DEFAULT NULL,
  `jeniscoa` VARCHAR(20) DEFAULT NULL,
  `idmatauang` INT(11) DEFAULT 1,
  `level` INT(11) DEFAULT 1,
  `parent` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`kode`),
  KEY `ak_coa_parent` (`parent`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE IF NOT EXISTS `ak_jurnal` (
  `nojurnal` VARCHAR(20) NOT NULL,
  `jenis` INT(11) DEFAULT 0,
  `iduser` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `nama_transaksi` VARCHAR(100) DEFAULT NULL,
  `notrans` VARCHAR(20) DEFAULT NULL,
  `nobukti` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`nojurnal`),
  KEY `ak_jurnal_notrans` (`notrans`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE IF NOT EXISTS `ak_jurnal_detail` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `nojurnal` VARCHAR(20) NOT NULL,
  `kodeakun` VARCHAR(20) NOT NULL,
  `jumlah_debit` DECIMAL(19,4) NOT NULL DEFAULT 0,
  `jumlah_kredit` DECIMAL(19,4) NOT NULL DEFAULT 0,
  `nominal` DECIMAL(19,4) NOT NULL DEFAULT 0,
  `kurs` DECIMAL(19,4) NOT NULL DEFAULT 1,
  `idmatauang` INT(11) NOT NULL DEFAULT 1,
  PRIMARY KEY (`id`),
  UNIQUE KEY `ak_jurnal_detail_akun` (`nojurnal`,`kodeakun`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE IF NOT EXISTS `ak_nomor` (
  `tabel` VARCHAR(30) NOT NULL,
  `prefix` VARCHAR(5) NOT NULL,
  `noakhir` INT(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`tabel`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
INSERT IGNORE INTO `ak_nomor` (`tabel`, `prefix`, `noakhir`) VALUES ('Jurnal Umum', 'JU', 0)$$
INSERT IGNORE INTO `ak_matauang` (`idmatauang`, `kodeuang`, `matauang`) VALUES (1, 'IDR', 'Rupiah')$$
INSERT IGNORE INTO `ak_coa` (`kode`, `namaakun`, `kategori`, `jeniscoa`, `idmatauang`, `level`, `parent`) VALUES
  ('1', 'Aktiva', 'Aktiva', 'Header', 1, 1, NULL),
  ('11', 'Aktiva Lancar', 'Aktiva', 'Header', 1, 2, '1'),
  ('1111', 'Kas', 'Aktiva', 'Detail', 1, 3, '11'),
  ('1121', 'Bank', 'Aktiva', 'Detail', 1, 3, '11'),
  ('1131', 'Piutang Dagang', 'Aktiva', 'Detail', 1, 3, '11'),
  ('1151', 'Persediaan Barang Dagang', 'Aktiva', 'Detail', 1, 3, '11'),
  ('2', 'Kewajiban', 'Kewajiban', 'Header', 1, 1, NULL),
  ('211', 'Hutang Dagang', 'Kewajiban', 'Detail', 1, 2, '2'),
  ('3', 'Modal', 'Modal', 'Header', 1, 1, NULL),
  ('311', 'Modal Pemilik', 'Modal', 'Detail', 1, 2, '3'),
  ('4', 'Pendapatan', 'Pendapatan', 'Header', 1, 1, NULL),
  ('411', 'Pendapatan Penjualan', 'Pendapatan', 'Detail', 1, 2, '4'),
  ('414', 'Potongan Penjualan', 'Pendapatan', 'Detail', 1, 2, '4'),
  ('421', 'Pendapatan Lain-lain', 'Pendapatan', 'Detail', 1, 2, '4'),
  ('5', 'Biaya', 'Biaya', 'Header', 1, 1, NULL),
  ('511', 'Harga Pokok Penjualan', 'Biaya', 'Detail', 1, 2, '5'),
  ('514', 'Retur Penjualan', 'Biaya', 'Detail', 1, 2, '5'),
  ('516', 'Potongan Pembelian', 'Biaya', 'Detail', 1, 2, '5'),
  ('517', 'Retur Pembelian', 'Biaya', 'Detail', 1, 2, '5'),
  ('518', 'Biaya Angkut Pembelian', 'Biaya', 'Detail', 1, 2, '5'),
  ('611', 'Biaya Listrik', 'Biaya', 'Detail', 1, 2, '5')$$
DROP PROCEDURE IF EXISTS `sp_kode`$$
CREATE PROCEDURE `sp_kode`(IN `tabel2` VARCHAR(30), OUT `kode2` VARCHAR(20))
BEGIN
  DECLARE n INT DEFAULT NULL;
  SET kode2 = NULL;
  IF tabel2 = 'Jurnal Umum' THEN
    -- The counter row is locked by the update; LAST_INSERT_ID keeps the value
    -- this session set, also without an open transaction.
    UPDATE `ak_nomor` SET `noakhir` = LAST_INSERT_ID(`noakhir` + 1) WHERE `tabel` = tabel2;
    IF ROW_COUNT() = 1 THEN
      SET n = LAST_INSERT_ID();
      SET kode2 = CONCAT('JU', LPAD(n, 8, '0'));
    END IF;
  END IF;
END$$
