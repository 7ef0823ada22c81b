-- Dated schema steps, oldest first. A line "-- @step yyyy-mm-dd" starts a step;
-- every statement ends with $$ at the end of its line; "-- @procedure name"
-- stands for the DROP and CREATE statements of that procedure as the procedure
-- script holds them. A database records the date of the newest step it has
-- received in applog; a statement whose change is already there fails and is
-- skipped, so every step may meet a database that already has it.

-- @step 2018-02-02
ALTER TABLE `beli` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `retur`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`$$
ALTER TABLE `jual` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `bayar`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`$$
ALTER TABLE `jualdetail` ADD `hargapokok` DECIMAL(19,4) DEFAULT '0.0000' AFTER `memo`$$
ALTER TABLE `pelanggan` ADD `member` INT(1) NOT NULL DEFAULT '0' AFTER `tgledit`,
  ADD `diskon_persen` DECIMAL(19,4) NOT NULL DEFAULT '0.0000' AFTER `member`$$
ALTER TABLE `pembayaran` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `posting`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`,
  MODIFY `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP AFTER `nojurnal`$$
ALTER TABLE `penerimaan` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `posting`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`,
  MODIFY `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP AFTER `nojurnal`$$
ALTER TABLE `returbeli` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `posting`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`$$
ALTER TABLE `returjual` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `posting`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`$$
CREATE TABLE `settingakun` (
  `idsetting` INT(11) NOT NULL,
  `nama` VARCHAR(80) DEFAULT '',
  `kodeakun` VARCHAR(10) DEFAULT NULL,
  PRIMARY KEY (`idsetting`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
ALTER TABLE `stoktaking` ADD `posting_ak` TINYINT(1) DEFAULT '0' AFTER `posting`,
  ADD `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`$$

-- @step 2018-02-14
ALTER TABLE `belidetail` ADD `status` ENUM('-','Bonus','TT') DEFAULT '-' AFTER `hargajual_lama`$$
ALTER TABLE `jualdetail` ADD `status` ENUM('-','Bonus') DEFAULT '-' AFTER `hargapokok`$$

-- @step 2018-02-20
ALTER TABLE `jual` MODIFY `tanggal` DATETIME DEFAULT NULL AFTER `nofaktur`$$
CREATE TABLE `lapkasir` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `iduser` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `saldosebelum` DECIMAL(19,4) DEFAULT '0.0000',
  `saldopenjualan` DECIMAL(19,4) DEFAULT '0.0000',
  `saldosebenarnya` DECIMAL(19,4) DEFAULT '0.0000',
  `userdiberi` INT(11) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2018-04-12
CREATE TABLE `barang_hpp` (
  `notrans` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `qtybrg` DECIMAL(10,4) DEFAULT '0.0000',
  `qtypakai` DECIMAL(10,4) DEFAULT '0.0000',
  `hpp` DECIMAL(19,4) DEFAULT '0.0000',
  `habis` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`kodebarang`,`notrans`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
-- @procedure sp_kartu_stok_beli

-- @step 2018-05-28
ALTER TABLE `jual` ADD `jenisbayar` ENUM('cash','non cash') DEFAULT 'cash' AFTER `nojurnal`,
  ADD `nokartu` VARCHAR(30) DEFAULT NULL AFTER `jenisbayar`,
  ADD `idbank` INT(11) DEFAULT NULL AFTER `nokartu`$$

-- @step 2018-05-31
ALTER TABLE `jual` ADD `poin` INT(11) DEFAULT '0' AFTER `idbank`$$
ALTER TABLE `pelanggan` ADD `hitungpoin` TINYINT(1) DEFAULT '0' AFTER `diskon_persen`,
  ADD `totalpoin` INT(11) DEFAULT '0' AFTER `hitungpoin`$$

-- @step 2018-06-27
ALTER TABLE `barang` ADD `bonus` TINYINT(1) DEFAULT '0' AFTER `tgledit`$$
CREATE TABLE `rewardpoin` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `jumlahpoin` INT(11) DEFAULT '0',
  `jenisreward` ENUM('Gratis','Diskon Nominal','Diskon Persen') DEFAULT 'Gratis',
  `nilaipenukaran` DECIMAL(19,4) DEFAULT '0.0000',
  `diskonnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskonpersen` DECIMAL(5,2) DEFAULT '0.00',
  `kodebarang` VARCHAR(20) DEFAULT NULL,
  `kode` VARCHAR(20) DEFAULT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `rewardpoin_penukaran` (
  `nomor` VARCHAR(20) NOT NULL,
  `idx` INT(11) NOT NULL,
  `nonota` VARCHAR(20) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `jumlahpoin` INT(11) DEFAULT NULL,
  `jenisreward` ENUM('Gratis','Diskon Persen','Diskon Nominal') DEFAULT 'Gratis',
  `nilaipenukaran` DECIMAL(19,4) DEFAULT '0.0000',
  `diskonnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskonpersen` DECIMAL(5,2) DEFAULT '0.00',
  `kodebarang` VARCHAR(20) DEFAULT NULL,
  `kode` VARCHAR(20) DEFAULT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  `jmlbarang` INT(11) DEFAULT '0',
  `hargapokok` DECIMAL(19,4) DEFAULT '0.0000',
  `hargajual` DECIMAL(19,4) DEFAULT '0.0000',
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`nomor`,`idx`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2018-07-05
ALTER TABLE `rewardpoin_penukaran` ADD `idpelanggan` INT(11) DEFAULT NULL AFTER `idx`,
  MODIFY `nonota` VARCHAR(20) DEFAULT NULL AFTER `idpelanggan`,
  MODIFY `tanggal` DATETIME DEFAULT NULL AFTER `nonota`,
  MODIFY `jumlahpoin` INT(11) DEFAULT NULL AFTER `tanggal`,
  MODIFY `jenisreward` ENUM('Gratis','Diskon Persen','Diskon Nominal') DEFAULT 'Gratis' AFTER `jumlahpoin`,
  MODIFY `nilaipenukaran` DECIMAL(19,4) DEFAULT '0.0000' AFTER `jenisreward`,
  MODIFY `diskonnominal` DECIMAL(19,4) DEFAULT '0.0000' AFTER `nilaipenukaran`,
  MODIFY `diskonpersen` DECIMAL(5,2) DEFAULT '0.00' AFTER `diskonnominal`,
  MODIFY `kodebarang` VARCHAR(20) DEFAULT NULL AFTER `diskonpersen`,
  MODIFY `kode` VARCHAR(20) DEFAULT NULL AFTER `kodebarang`,
  MODIFY `namabarang` VARCHAR(50) DEFAULT NULL AFTER `kode`,
  MODIFY `jmlbarang` INT(11) DEFAULT '0' AFTER `namabarang`,
  MODIFY `hargapokok` DECIMAL(19,4) DEFAULT '0.0000' AFTER `jmlbarang`,
  MODIFY `hargajual` DECIMAL(19,4) DEFAULT '0.0000' AFTER `hargapokok`,
  MODIFY `iduser` INT(11) DEFAULT NULL AFTER `hargajual`,
  MODIFY `tgledit` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP AFTER `iduser`$$

-- @step 2018-10-15
ALTER TABLE `belidetail` ADD `kadaluarsa` DATE DEFAULT NULL AFTER `status`$$
ALTER TABLE `jual`
  MODIFY `subtotal` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'subtotal merupakan jumlah harga bersih belum dikurangi diskon dan potongan lain' AFTER `jatuhtempo`,
  MODIFY `bayar` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan berapa uang yang diberikan oleh pelanggan(belum dikurangi diskon)' AFTER `pembulatan`,
  ADD `kembalian` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan, jika ingin mengetahui nilai pembayaran maka pakai kembalian + subtotal' AFTER `poin`$$
ALTER TABLE `stoktaking_detail` ADD `kadaluarsa` DATE DEFAULT NULL AFTER `memo`$$

-- @step 2018-11-16
ALTER TABLE `bank` ADD `norekening` VARCHAR(30) DEFAULT NULL AFTER `tgledit`$$
CREATE TABLE `jenisbayar` (
  `idjenisbayar` INT(11) NOT NULL AUTO_INCREMENT,
  `jenisbayar` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idjenisbayar`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
ALTER TABLE `jual`
  ADD `dari` TINYINT(1) DEFAULT '1' COMMENT 'pencatatan dari transaksi pos (1) atau penjualan (2)' AFTER `kembalian`,
  ADD `idjenisbayar` INT(11) DEFAULT NULL COMMENT 'menyimpan dari kartu kredit atau dari debit card dll' AFTER `dari`$$

-- @step 2018-11-19
ALTER TABLE `jual` ADD `kembalian` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan, jika ingin mengetahui nilai pembayaran maka pakai kembalian + subtotal' AFTER `poin`$$

-- @step 2018-11-22
CREATE TABLE `barang_barter` (
  `kodebarang` VARCHAR(20) NOT NULL,
  PRIMARY KEY (`kodebarang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `barang_barter_default` (
  `kodebarangjual` VARCHAR(20) NOT NULL,
  `kodebarangbarter` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`kodebarangjual`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
ALTER TABLE `beli` ADD `biayaangkut` DECIMAL(19,4) DEFAULT '0.0000' AFTER `nojurnal`$$
ALTER TABLE `jual` ADD `biayaangkut` DECIMAL(19,4) DEFAULT '0.0000' AFTER `idjenisbayar`$$

-- @step 2018-11-28
CREATE TABLE `aruskas` (
  `nomor` VARCHAR(20) NOT NULL,
  `tanggal` DATETIME NOT NULL,
  `masuk` DECIMAL(19,4) NOT NULL DEFAULT '0.0000',
  `keluar` DECIMAL(19,4) NOT NULL DEFAULT '0.0000',
  `nobukti` VARCHAR(50) DEFAULT '',
  `keterangan` VARCHAR(100) DEFAULT '',
  `iduser` INT(11) NOT NULL,
  `iditemtransaksi` INT(11) DEFAULT NULL,
  `idbank` INT(11) DEFAULT '0' COMMENT '0:cash',
  `posted` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`nomor`),
  KEY `tanggal` (`tanggal`),
  KEY `iduser` (`iduser`),
  CONSTRAINT `kas_user` FOREIGN KEY (`iduser`) REFERENCES `user` (`iduser`) ON DELETE NO ACTION ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `itemtransaksi` (
  `iditemtransaksi` INT(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(50) DEFAULT NULL,
  `kodeakun` VARCHAR(20) DEFAULT NULL,
  `jenistransaksi` ENUM('Masuk','Keluar') DEFAULT 'Masuk',
  `keterangan` VARCHAR(200) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`iditemtransaksi`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
ALTER TABLE `lapkasir`
  ADD `saldosebelumcash` DECIMAL(19,4) DEFAULT '0.0000' AFTER `tanggal`,
  ADD `saldosebelumnoncash` DECIMAL(19,4) DEFAULT '0.0000' AFTER `saldosebelumcash`,
  ADD `saldosebelumpiutang` DECIMAL(19,4) DEFAULT '0.0000' AFTER `saldosebelumnoncash`,
  ADD `saldocash` DECIMAL(19,4) DEFAULT '0.0000' AFTER `saldosebelumpiutang`,
  ADD `saldononcash` DECIMAL(19,4) DEFAULT '0.0000' AFTER `saldocash`,
  ADD `saldopiutang` DECIMAL(19,4) DEFAULT '0.0000' AFTER `saldononcash`,
  MODIFY `saldosebenarnya` DECIMAL(19,4) DEFAULT '0.0000' AFTER `saldopiutang`,
  MODIFY `userdiberi` INT(11) DEFAULT NULL AFTER `saldosebenarnya`,
  DROP `saldosebelum`,
  DROP `saldopenjualan`$$

-- @step 2018-12-18
CREATE TABLE `pending` (
  `pendingke` INT(11) NOT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tanggal` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`pendingke`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `pending_dtl` (
  `pendingke` INT(11) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `namabarang` VARCHAR(100) DEFAULT NULL,
  `qty` INT(11) DEFAULT '0',
  `harga` DECIMAL(19,4) DEFAULT '0.0000',
  `diskon` DECIMAL(19,4) DEFAULT '0.0000',
  `idsatuan` INT(11) DEFAULT NULL,
  `satuan` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`pendingke`,`kodebarang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2018-12-26
ALTER TABLE `bank` ADD `kodeakun` VARCHAR(20) DEFAULT NULL AFTER `norekening`$$
ALTER TABLE `pembayaran_penyelesaian` ADD `sisa` DECIMAL(19,4) DEFAULT '0.0000' AFTER `bayar`$$
ALTER TABLE `penerimaan_penyelesaian` ADD `sisa` DECIMAL(19,4) DEFAULT '0.0000' AFTER `bayar`$$
-- @procedure datajurnalpending

-- @step 2019-01-24
ALTER TABLE `barang_hpp` ADD `tglhabis` DATE DEFAULT NULL AFTER `habis`,
  ADD `idgudang` INT(11) DEFAULT NULL AFTER `tglhabis`$$
UPDATE `barang_hpp` h
  JOIN `beli` b ON b.nofaktur = h.notrans
   SET h.idgudang = b.idgudang
 WHERE h.idgudang IS NULL$$
UPDATE `barang_hpp` h
  JOIN `stoktaking_detail` d ON d.nostoktaking = h.notrans AND d.kodebarang = h.kodebarang
   SET h.idgudang = d.idgudang
 WHERE h.idgudang IS NULL$$

-- @step 2019-02-11
ALTER TABLE `barang_hpp` ADD `qtypakaidulu` DECIMAL(10,4) DEFAULT '0.0000' AFTER `qtypakai`,
  MODIFY `hpp` DECIMAL(19,4) DEFAULT '0.0000' AFTER `qtypakaidulu`,
  MODIFY `habis` TINYINT(1) DEFAULT '0' AFTER `hpp`,
  MODIFY `tglhabis` DATE DEFAULT NULL AFTER `habis`,
  MODIFY `idgudang` INT(11) DEFAULT NULL AFTER `tglhabis`$$
CREATE TABLE `barang_hpp_minus` (
  `notrans` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `qtypakai` DECIMAL(10,4) DEFAULT '0.0000',
  `hpp` DECIMAL(19,4) DEFAULT '0.0000',
  `idgudang` INT(11) DEFAULT NULL,
  `disesuaikan` TINYINT(1) DEFAULT '0',
  `tgldisesuaikan` DATE DEFAULT NULL,
  `qtydisesuaikan` DECIMAL(10,4) DEFAULT '0.0000',
  PRIMARY KEY (`kodebarang`,`notrans`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `hutang` (
  `nomor` VARCHAR(20) NOT NULL,
  `nobukti` VARCHAR(35) DEFAULT NULL,
  `idsupplier` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `tgljatuhtempo` DATETIME DEFAULT NULL,
  `nominal` DECIMAL(19,4) DEFAULT '0.0000',
  `nominalbayar` DECIMAL(19,4) DEFAULT '0.0000',
  `iduser` INT(11) DEFAULT NULL,
  `lunas` TINYINT(1) DEFAULT '0',
  `close` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`nomor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci$$
CREATE TABLE `piutang` (
  `nomor` VARCHAR(20) NOT NULL,
  `nobukti` VARCHAR(35) DEFAULT NULL,
  `idpelanggan` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `nominal` DECIMAL(19,4) DEFAULT '0.0000',
  `nominalbayar` DECIMAL(19,4) DEFAULT '0.0000',
  `iduser` INT(11) DEFAULT NULL,
  `lunas` TINYINT(1) DEFAULT '0',
  `close` TINYINT(1) DEFAULT '0',
  `tgljatuhtempo` DATETIME DEFAULT NULL,
  PRIMARY KEY (`nomor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci$$
-- @procedure sp_kartu_stok_returjual

-- @step 2019-03-14
ALTER TABLE `barang_hpp` ADD KEY `habis` (`habis`), ADD KEY `Index Tgl` (`tanggal`,`tglhabis`)$$
CREATE TABLE `barang_hpp_pakai` (
  `notranspakai` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `nourut` TINYINT(4) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `notrans` VARCHAR(20) DEFAULT NULL,
  `jenistransaksi` INT(11) DEFAULT NULL,
  `qtypakai` DECIMAL(19,4) DEFAULT '0.0000',
  `idgudang` INT(11) DEFAULT NULL,
  PRIMARY KEY (`notranspakai`,`kodebarang`,`nourut`),
  KEY `tanggal` (`tanggal`),
  KEY `notrans` (`notrans`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
ALTER TABLE `jualdetail` ADD `konsinyasi` TINYINT(1) DEFAULT '0' AFTER `status`$$

-- @step 2019-03-18
ALTER TABLE `barang_hpp_pakai` ADD `tglbrgmasuk` DATE DEFAULT NULL AFTER `idgudang`,
  DROP KEY `tanggal`, ADD KEY `tanggal` (`tanggal`,`tglbrgmasuk`)$$
ALTER TABLE `stoktaking_detail` DROP FOREIGN KEY `stoktaking_detail_nostoktaking`$$
ALTER TABLE `stoktaking_detail` ADD CONSTRAINT `stoktaking_detail_nostoktaking` FOREIGN KEY (`nostoktaking`)
  REFERENCES `stoktaking` (`nostoktaking`) ON DELETE CASCADE ON UPDATE CASCADE$$
-- @procedure sp_kartu_stok_taking

-- @step 2019-04-04
-- A layer that no purchase or adjustment claimed on 24 January 2019 (a transfer's,
-- say) still has no warehouse; the key needs one and a strict server invents none.
-- It gets 0, the value a lax server gave it here.
UPDATE `barang_hpp` SET `idgudang` = 0 WHERE `idgudang` IS NULL$$
ALTER TABLE `barang_hpp` MODIFY `idgudang` INT(11) NOT NULL,
  DROP PRIMARY KEY, ADD PRIMARY KEY (`notrans`,`kodebarang`,`idgudang`)$$
ALTER TABLE `barang_hpp_minus` ADD KEY `disesuaikan` (`disesuaikan`)$$

-- @step 2019-04-10
CREATE TABLE `stokakhir` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `stok` DECIMAL(10,4) DEFAULT '0.0000',
  PRIMARY KEY (`kodebarang`,`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2019-05-21
CREATE TABLE `orderpelanggan` (
  `nomor` VARCHAR(20) NOT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `perkiraantglsiap` DATETIME DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `idpelanggan` INT(11) DEFAULT NULL,
  `subtotal` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'subtotal merupakan jumlah harga bersih belum dikurangi diskon dan potongan lain',
  `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `disknilai` DECIMAL(19,4) DEFAULT '0.0000',
  `pajakpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `pajaknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskabc` VARCHAR(20) DEFAULT '0',
  `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `brgsiap` TINYINT(1) DEFAULT '0',
  `tglbrgsiap` DATETIME DEFAULT NULL,
  `brgdijual` TINYINT(1) DEFAULT '0',
  `tglbrgdijual` DATETIME DEFAULT NULL,
  `bayar` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan berapa uang yang diberikan oleh pelanggan(belum dikurangi kembalian)',
  `jenisbayar` ENUM('cash','non cash') DEFAULT 'cash',
  `nokartu` VARCHAR(30) DEFAULT NULL,
  `idbank` INT(11) DEFAULT NULL,
  `kembalian` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan, jika ingin mengetahui nilai pembayaran maka pakai kembalian + subtotal',
  `idjenisbayar` INT(11) DEFAULT NULL,
  `memo` TEXT,
  `posting` TINYINT(1) DEFAULT '0',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`nomor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `orderpelanggandetail` (
  `nomor` VARCHAR(20) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `hargajual` DECIMAL(19,4) DEFAULT '0.0000',
  `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `disknilai` DECIMAL(19,4) DEFAULT '0.0000',
  `diskabc` VARCHAR(20) DEFAULT '0',
  `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `memo` VARCHAR(50) DEFAULT NULL,
  `hargapokok` DECIMAL(19,4) DEFAULT '0.0000',
  `konsinyasi` TINYINT(1) DEFAULT '0',
  `batal` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`nomor`,`nourut`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `ordersupplier` (
  `nomor` VARCHAR(20) NOT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `perkiraantglsiap` DATETIME DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `idsupplier` INT(11) DEFAULT NULL,
  `subtotal` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'subtotal merupakan jumlah harga bersih belum dikurangi diskon dan potongan lain',
  `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `disknilai` DECIMAL(19,4) DEFAULT '0.0000',
  `pajakpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `pajaknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskabc` VARCHAR(20) DEFAULT '0',
  `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `brgsiap` TINYINT(1) DEFAULT '0',
  `tglbrgsiap` DATETIME DEFAULT NULL,
  `brgdijual` TINYINT(1) DEFAULT '0',
  `tglbrgdijual` DATETIME DEFAULT NULL,
  `bayar` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan berapa uang yang diberikan oleh pelanggan(belum dikurangi kembalian)',
  `jenisbayar` ENUM('cash','non cash') DEFAULT 'cash',
  `nokartu` VARCHAR(30) DEFAULT NULL,
  `idbank` INT(11) DEFAULT NULL,
  `kembalian` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan, jika ingin mengetahui nilai pembayaran maka pakai kembalian + subtotal',
  `idjenisbayar` INT(11) DEFAULT NULL,
  `memo` TEXT,
  `posting` TINYINT(1) DEFAULT '0',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`nomor`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `ordersupplierdetail` (
  `nomor` VARCHAR(20) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `hargabeli` DECIMAL(19,4) DEFAULT '0.0000',
  `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `disknilai` DECIMAL(19,4) DEFAULT '0.0000',
  `diskabc` VARCHAR(20) DEFAULT '0',
  `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `memo` VARCHAR(50) DEFAULT NULL,
  `hargapokok` DECIMAL(19,4) DEFAULT '0.0000',
  `konsinyasi` TINYINT(1) DEFAULT '0',
  `batal` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`nomor`,`nourut`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2019-06-20
ALTER TABLE `pending` ADD `idpelanggan` INT(11) DEFAULT NULL AFTER `tanggal`$$

-- The cost tables could not hold what the cost-layer rules write: a document
-- with more than 127 consumption slices, and one document short of an item in
-- two warehouses (its second shortfall landed on the first warehouse's row).

-- @step 2026-12-01
ALTER TABLE `barang_hpp_pakai` MODIFY `nourut` INT(11) NOT NULL$$

-- @step 2026-12-02
-- A shortfall of a document without a warehouse has none; 0, as for the layers.
UPDATE `barang_hpp_minus` SET `idgudang` = 0 WHERE `idgudang` IS NULL$$
ALTER TABLE `barang_hpp_minus` MODIFY `idgudang` INT(11) NOT NULL,
  DROP PRIMARY KEY, ADD PRIMARY KEY (`kodebarang`,`notrans`,`idgudang`)$$

-- The first document number of a new day, month or year reads the highest number
-- of the period by its date; without a key on the date that read scans the whole
-- table at the first sale of each day. A key on (date, number) serves it from the
-- key alone. `aruskas` has one already: its key on `tanggal` holds the number too,
-- as every key of an InnoDB table holds the primary key.

-- @step 2026-12-17
ALTER TABLE `jual` ADD KEY `nomor_periode` (`tanggal`,`nonota`)$$
ALTER TABLE `beli` ADD KEY `nomor_periode` (`tanggal`,`nofaktur`)$$
ALTER TABLE `stoktaking` ADD KEY `nomor_periode` (`tanggal`,`nostoktaking`)$$
ALTER TABLE `mutasistok` ADD KEY `nomor_periode` (`tanggal`,`nomutasistok`)$$
ALTER TABLE `returjual` ADD KEY `nomor_periode` (`tanggal`,`noreturjual`)$$
ALTER TABLE `returbeli` ADD KEY `nomor_periode` (`tanggal`,`noreturbeli`)$$
ALTER TABLE `pembayaran` ADD KEY `nomor_periode` (`tanggal`,`idpembayaran`)$$
ALTER TABLE `penerimaan` ADD KEY `nomor_periode` (`tanggal`,`idpenerimaan`)$$
ALTER TABLE `penukaran_pelanggan` ADD KEY `nomor_periode` (`tglpenukaran`,`nopenukaranpelanggan`)$$
ALTER TABLE `penukaran_supplier` ADD KEY `nomor_periode` (`tglpenukaran`,`nopenukaransupplier`)$$
ALTER TABLE `rewardpoin_penukaran` ADD KEY `nomor_periode` (`tanggal`,`nomor`)$$
ALTER TABLE `ordersupplier` ADD KEY `nomor_periode` (`tanggal`,`nomor`)$$
ALTER TABLE `orderpelanggan` ADD KEY `nomor_periode` (`tanggal`,`nomor`)$$

-- A scanned barcode read every item row: the code lookup matches the barcode too.
-- @step 2026-12-18
ALTER TABLE `barang` ADD KEY `Barcode` (`Barcode`)$$

-- @step 2026-12-19
-- Journals to take back from the accounting database: recorded in the store
-- transaction that unposts, re-saves or deletes their document, cleared once the
-- journal is gone there, retried while a record is left.
CREATE TABLE `jurnalbatal` (
  `nojurnal` VARCHAR(20) NOT NULL,
  `sumber` TINYINT(4) NOT NULL,
  `notrans` VARCHAR(20) NOT NULL,
  `tanggal` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`nojurnal`),
  KEY `jurnalbatal_notrans` (`sumber`,`notrans`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2026-12-20
-- Consignment intake gives back to the very layers it consumed: its older slices,
-- written without a warehouse, get the one warehouse their layer lies in.
UPDATE `barang_hpp_pakai` p
  JOIN `stoktaking` s ON s.`nostoktaking` = p.`notranspakai` AND s.`idtipe` = 8
  JOIN (SELECT `notrans`, `kodebarang`, MIN(`idgudang`) `idgudang`, MIN(`tanggal`) `tanggal`
          FROM `barang_hpp` GROUP BY `notrans`, `kodebarang`
          HAVING COUNT(DISTINCT `idgudang`) = 1) h
    ON h.`notrans` = p.`notrans` AND h.`kodebarang` = p.`kodebarang`
  SET p.`idgudang` = h.`idgudang`, p.`tglbrgmasuk` = h.`tanggal`
  WHERE p.`idgudang` IS NULL$$
-- Re-saves, unpostings and deletes remove card rows by document number; the stock
-- card reads by date.
ALTER TABLE `kartu_stok` ADD KEY `kodetransaksi` (`kodetransaksi`,`jenistransaksi`)$$
ALTER TABLE `kartu_stok` ADD KEY `tanggal` (`tanggal`)$$

-- @step 2026-12-23
-- A held cart comes back whole: the number is drawn by the server, every line is a
-- row of its own (a sold line and its bonus line of one item), quantities keep their
-- fraction, and the discounts, status and barter item of each line are kept.
ALTER TABLE `pending` MODIFY `pendingke` INT(11) NOT NULL AUTO_INCREMENT$$
ALTER TABLE `pending_dtl` ADD `nourut` INT(11) NOT NULL DEFAULT '0' AFTER `pendingke`,
  MODIFY `qty` DECIMAL(19,4) DEFAULT '0.0000',
  ADD `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  ADD `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  ADD `diskabc` VARCHAR(20) DEFAULT '0+0+0',
  ADD `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  ADD `memo` VARCHAR(50) DEFAULT NULL,
  ADD `status` ENUM('-','Bonus') DEFAULT '-',
  ADD `kodebarangbarter` VARCHAR(20) DEFAULT NULL,
  ADD `namabarangbarter` VARCHAR(50) DEFAULT NULL,
  DROP PRIMARY KEY, ADD PRIMARY KEY (`pendingke`,`nourut`,`kodebarang`)$$

-- @step 2026-12-24
-- Purchase-return slices, written without a warehouse, get their return's warehouse
-- and the date of the layer they took, so that unposting gives back exactly those.
UPDATE `barang_hpp_pakai` p
  JOIN `returbeli` rb ON rb.`noreturbeli` = p.`notranspakai`
  JOIN `barang_hpp` h ON h.`notrans` = p.`notrans` AND h.`kodebarang` = p.`kodebarang`
       AND h.`idgudang` = rb.`idgudang`
  SET p.`idgudang` = rb.`idgudang`, p.`tglbrgmasuk` = h.`tanggal`
  WHERE p.`jenistransaksi` = 5 AND p.`idgudang` IS NULL$$
-- A purchase-return line is one stock-card row, priced per base unit from its
-- purchase line's own unit.
-- @procedure sp_kartu_stok_returbeli

-- @step 2026-12-27
-- Periods of sales are read as ranges on the stored date and time (lists, reports,
-- shift closings), by this key.
ALTER TABLE `jual` ADD KEY `tanggal` (`tanggal`)$$
-- @step 2026-12-31
-- The pending journals as they post: only documents whose own posting is done
-- (cash entries have none), a payment or receipt once with the sum of its means,
-- purchases and sales with the header percent discount, a return line valued once
-- against the returned document's first line of its item in that line's unit.
-- @procedure datajurnalpending

-- @step 2027-01-01
-- An item's cost layers are read by item (the stock per date, the item activity):
-- the primary key begins with the document number.
ALTER TABLE `barang_hpp` ADD KEY `kodebarang` (`kodebarang`,`idgudang`,`tanggal`)$$

-- @step 2027-01-02
-- The stock per date takes off the quantities layers settled up to its day; few
-- layers settle anything, and this key finds them without reading every layer.
ALTER TABLE `barang_hpp` ADD KEY `qtypakaidulu` (`qtypakaidulu`)$$

-- @step 2027-01-10
-- Every item's balance per warehouse is kept beside its stock card, so that a
-- document reads the stock before it by key instead of summing the item's whole
-- history: the balance over all its card rows with the highest row number it has
-- seen (which tells whether it still stands for the card: rows emptied or renamed
-- without the card's triggers seeing them leave it behind, and it is then summed
-- afresh), and the balance at the end of every month with rows, for the stock
-- card's opening balance.
CREATE TABLE `kartu_stok_saldo` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `saldo` DECIMAL(30,4) NOT NULL DEFAULT '0.0000',
  PRIMARY KEY (`kodebarang`,`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `kartu_stok_saldo_bulan` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `bulan` INT(11) NOT NULL,
  `saldo` DECIMAL(30,4) NOT NULL DEFAULT '0.0000',
  PRIMARY KEY (`kodebarang`,`idgudang`,`bulan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
-- @procedure sp_kartu_stok_saldo
DROP TRIGGER IF EXISTS `kartu_stok_saldo_tambah`$$
CREATE TRIGGER `kartu_stok_saldo_tambah` AFTER INSERT ON `kartu_stok` FOR EACH ROW
BEGIN
  DECLARE v_mutasi DECIMAL(30,4) DEFAULT IFNULL(NEW.`stok_in` - NEW.`stok_out`, 0);
  DECLARE v_bulan INT DEFAULT EXTRACT(YEAR_MONTH FROM NEW.`tanggal`);
  DECLARE v_ada INT;
  DECLARE v_awal DECIMAL(30,4);
  -- The next row of a balance that stands for the card adds to it, the first row of
  -- a card starts it; any other row has the balance summed afresh.
  UPDATE `kartu_stok_saldo` SET `saldo` = `saldo` + v_mutasi, `nourut` = NEW.`nourut`
   WHERE `kodebarang` = NEW.`kodebarang` AND `idgudang` = NEW.`idgudang` AND `nourut` = NEW.`nourut` - 1;
  IF ROW_COUNT() > 0 THEN
    SELECT COUNT(*) INTO v_ada FROM `kartu_stok_saldo_bulan`
     WHERE `kodebarang` = NEW.`kodebarang` AND `idgudang` = NEW.`idgudang` AND `bulan` = v_bulan;
    IF v_ada = 0 THEN
      SELECT IFNULL((SELECT b.`saldo` FROM `kartu_stok_saldo_bulan` b
                      WHERE b.`kodebarang` = NEW.`kodebarang` AND b.`idgudang` = NEW.`idgudang`
                        AND b.`bulan` < v_bulan ORDER BY b.`bulan` DESC LIMIT 1), 0) INTO v_awal;
      INSERT INTO `kartu_stok_saldo_bulan` (`kodebarang`, `idgudang`, `bulan`, `saldo`)
      VALUES (NEW.`kodebarang`, NEW.`idgudang`, v_bulan, v_awal);
    END IF;
    UPDATE `kartu_stok_saldo_bulan` SET `saldo` = `saldo` + v_mutasi
     WHERE `kodebarang` = NEW.`kodebarang` AND `idgudang` = NEW.`idgudang` AND `bulan` >= v_bulan;
  ELSE
    SELECT IFNULL(MAX(`nourut`), 0) INTO v_ada FROM `kartu_stok`
     WHERE `kodebarang` = NEW.`kodebarang` AND `idgudang` = NEW.`idgudang`;
    IF v_ada = 1 THEN
      INSERT INTO `kartu_stok_saldo` (`kodebarang`, `idgudang`, `nourut`, `saldo`)
      VALUES (NEW.`kodebarang`, NEW.`idgudang`, 1, v_mutasi)
      ON DUPLICATE KEY UPDATE `nourut` = 1, `saldo` = v_mutasi;
      DELETE FROM `kartu_stok_saldo_bulan` WHERE `kodebarang` = NEW.`kodebarang` AND `idgudang` = NEW.`idgudang`;
      INSERT INTO `kartu_stok_saldo_bulan` (`kodebarang`, `idgudang`, `bulan`, `saldo`)
      VALUES (NEW.`kodebarang`, NEW.`idgudang`, v_bulan, v_mutasi);
    ELSE
      CALL `sp_kartu_stok_saldo`(NEW.`kodebarang`, NEW.`idgudang`);
    END IF;
  END IF;
END$$
DROP TRIGGER IF EXISTS `kartu_stok_saldo_hapus`$$
CREATE TRIGGER `kartu_stok_saldo_hapus` AFTER DELETE ON `kartu_stok` FOR EACH ROW
BEGIN
  DECLARE v_mutasi DECIMAL(30,4) DEFAULT IFNULL(OLD.`stok_in` - OLD.`stok_out`, 0);
  DECLARE v_akhir INT;
  -- A balance that stood for the card before this row went (its highest row then
  -- was this one or a later one) loses the row; any other is left for a fresh sum.
  SELECT IFNULL(MAX(`nourut`), 0) INTO v_akhir FROM `kartu_stok`
   WHERE `kodebarang` = OLD.`kodebarang` AND `idgudang` = OLD.`idgudang`;
  UPDATE `kartu_stok_saldo`
     SET `saldo` = IF(`nourut` = GREATEST(v_akhir, OLD.`nourut`), `saldo` - v_mutasi, `saldo`),
         `nourut` = IF(`nourut` = GREATEST(v_akhir, OLD.`nourut`), v_akhir, -1)
   WHERE `kodebarang` = OLD.`kodebarang` AND `idgudang` = OLD.`idgudang`;
  UPDATE `kartu_stok_saldo_bulan` SET `saldo` = `saldo` - v_mutasi
   WHERE `kodebarang` = OLD.`kodebarang` AND `idgudang` = OLD.`idgudang`
     AND `bulan` >= EXTRACT(YEAR_MONTH FROM OLD.`tanggal`);
END$$
DROP TRIGGER IF EXISTS `kartu_stok_saldo_ubah`$$
CREATE TRIGGER `kartu_stok_saldo_ubah` AFTER UPDATE ON `kartu_stok` FOR EACH ROW
BEGIN
  -- A row changed in place (never by the program's documents) leaves both balances
  -- to a fresh sum.
  IF NOT (NEW.`kodebarang` <=> OLD.`kodebarang` AND NEW.`idgudang` <=> OLD.`idgudang`
          AND NEW.`nourut` <=> OLD.`nourut` AND NEW.`tanggal` <=> OLD.`tanggal`
          AND NEW.`stok_in` <=> OLD.`stok_in` AND NEW.`stok_out` <=> OLD.`stok_out`) THEN
    UPDATE `kartu_stok_saldo` SET `nourut` = -1
     WHERE (`kodebarang` = OLD.`kodebarang` AND `idgudang` = OLD.`idgudang`)
        OR (`kodebarang` = NEW.`kodebarang` AND `idgudang` = NEW.`idgudang`);
  END IF;
END$$
-- The balances of the card as it stands.
DELETE FROM `kartu_stok_saldo`$$
INSERT INTO `kartu_stok_saldo` (`kodebarang`, `idgudang`, `nourut`, `saldo`)
SELECT `kodebarang`, `idgudang`, MAX(`nourut`), SUM(IFNULL(`stok_in` - `stok_out`, 0))
  FROM `kartu_stok` GROUP BY `kodebarang`, `idgudang`$$
DELETE FROM `kartu_stok_saldo_bulan`$$
INSERT INTO `kartu_stok_saldo_bulan` (`kodebarang`, `idgudang`, `bulan`, `saldo`)
SELECT `kodebarang`, `idgudang`, `bulan`,
       SUM(`mutasi`) OVER (PARTITION BY `kodebarang`, `idgudang` ORDER BY `bulan`)
  FROM (SELECT `kodebarang`, `idgudang`, EXTRACT(YEAR_MONTH FROM `tanggal`) `bulan`,
               SUM(IFNULL(`stok_in` - `stok_out`, 0)) `mutasi`
          FROM `kartu_stok` GROUP BY `kodebarang`, `idgudang`, EXTRACT(YEAR_MONTH FROM `tanggal`)) m$$
-- A sale and a purchase read the stock before them by that balance.
-- @procedure sp_kartu_stok_jual
-- @procedure sp_kartu_stok_beli

-- @step 2027-01-11
-- A document issuing stock reads only the open layers of its items in their
-- warehouse, oldest first, while it holds the items' locks: this key reaches them
-- without the item's used-up layers, however many there are.
ALTER TABLE `barang_hpp` ADD KEY `terbuka` (`kodebarang`,`idgudang`,`habis`,`tanggal`)$$
-- A receipt reads the unsettled shortfalls of its items the same way, not their
-- settled ones.
ALTER TABLE `barang_hpp_minus` ADD KEY `terbuka` (`kodebarang`,`disesuaikan`)$$

-- @step 2027-01-12
-- A party's open credit (the credit-limit check of every credit save, the open
-- invoices of the payment windows) is summed from keys alone: its credit invoices
-- with their amounts, and what was allocated to each.
ALTER TABLE `jual` ADD KEY `kredit` (`idpelanggan`,`idtermin`,`subtotal`,`disknominal`,`disknilai`,
  `diskabcnominal`,`pajaknominal`)$$
ALTER TABLE `beli` ADD KEY `kredit` (`idsupplier`,`idtermin`,`subtotal`,`disknominal`,`disknilai`,
  `diskabcnominal`,`pajaknominal`,`biayaangkut`)$$
ALTER TABLE `penerimaan_penyelesaian` ADD KEY `alokasi` (`nonota`,`saldo`)$$
ALTER TABLE `pembayaran_penyelesaian` ADD KEY `alokasi` (`nofaktur`,`saldo`)$$

-- @step 2027-01-20
-- The token of every document save, written with the document: a save whose
-- commit answer was lost finds here whether its document stands stored.
CREATE TABLE `simpan_token` (
  `token` CHAR(32) CHARACTER SET ascii NOT NULL,
  `jenis` VARCHAR(50) NOT NULL,
  `nomor` VARCHAR(50) NOT NULL,
  `waktu` DATETIME NOT NULL,
  PRIMARY KEY (`token`),
  KEY `waktu` (`waktu`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$

-- @step 2027-01-25
-- Goods a sales return takes back re-enter stock at the cost they left with, per
-- base unit from the sale line's own unit, not at the sale price.
-- @procedure sp_kartu_stok_returjual

-- @step 2027-02-16
-- Stations keep the items' codes, names and flags and the unit names in memory,
-- and the counter each item's units and prices; they ask these versions whether
-- their copy is still current. `versidata` changes with every change of an item's
-- codes, name, group, base unit or flags and of the units; `barang_versi` with
-- every change of an item's prices or conversion units. A version is a fresh
-- UUID_SHORT(), never reused on this server, so a copy taken from another
-- database never passes for current.
CREATE TABLE `versidata` (
  `id` TINYINT(4) NOT NULL,
  `barang` BIGINT(20) UNSIGNED NOT NULL,
  `satuan` BIGINT(20) UNSIGNED NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
INSERT IGNORE INTO `versidata` (`id`, `barang`, `satuan`) VALUES (1, UUID_SHORT(), UUID_SHORT())$$
CREATE TABLE `barang_versi` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `versi` BIGINT(20) UNSIGNED NOT NULL,
  PRIMARY KEY (`kodebarang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE OR REPLACE TRIGGER `barang_versidata_tambah` AFTER INSERT ON `barang` FOR EACH ROW
  UPDATE `versidata` SET `barang` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `barang_versidata_ubah` AFTER UPDATE ON `barang` FOR EACH ROW
  IF NOT (BINARY NEW.`kodebarang` <=> BINARY OLD.`kodebarang` AND BINARY NEW.`kode` <=> BINARY OLD.`kode`
          AND BINARY NEW.`Barcode` <=> BINARY OLD.`Barcode` AND BINARY NEW.`nama` <=> BINARY OLD.`nama`
          AND NEW.`grup` <=> OLD.`grup` AND NEW.`idsatuan` <=> OLD.`idsatuan`
          AND NEW.`bonus` <=> OLD.`bonus` AND NEW.`tutup` <=> OLD.`tutup`) THEN
    UPDATE `versidata` SET `barang` = UUID_SHORT() WHERE `id` = 1;
  END IF$$
CREATE OR REPLACE TRIGGER `barang_versidata_hapus` AFTER DELETE ON `barang` FOR EACH ROW
  UPDATE `versidata` SET `barang` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `satuan_versidata_tambah` AFTER INSERT ON `satuan` FOR EACH ROW
  UPDATE `versidata` SET `satuan` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `satuan_versidata_ubah` AFTER UPDATE ON `satuan` FOR EACH ROW
  UPDATE `versidata` SET `satuan` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `satuan_versidata_hapus` AFTER DELETE ON `satuan` FOR EACH ROW
  UPDATE `versidata` SET `satuan` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `barang_harga_versi_tambah` AFTER INSERT ON `barang_harga` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (NEW.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = VALUES(`versi`)$$
CREATE OR REPLACE TRIGGER `barang_harga_versi_ubah` AFTER UPDATE ON `barang_harga` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT()),
    (NEW.`kodebarang`, UUID_SHORT()) ON DUPLICATE KEY UPDATE `versi` = VALUES(`versi`)$$
CREATE OR REPLACE TRIGGER `barang_harga_versi_hapus` AFTER DELETE ON `barang_harga` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = VALUES(`versi`)$$
CREATE OR REPLACE TRIGGER `barang_satuan_versi_tambah` AFTER INSERT ON `barang_satuan` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (NEW.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = VALUES(`versi`)$$
CREATE OR REPLACE TRIGGER `barang_satuan_versi_ubah` AFTER UPDATE ON `barang_satuan` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT()),
    (NEW.`kodebarang`, UUID_SHORT()) ON DUPLICATE KEY UPDATE `versi` = VALUES(`versi`)$$
CREATE OR REPLACE TRIGGER `barang_satuan_versi_hapus` AFTER DELETE ON `barang_satuan` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = VALUES(`versi`)$$

-- @step 2027-03-05
-- A stock taking writes its card rows, layers and last costs with one statement
-- per table instead of walking its lines one by one: the same rows, in a fraction
-- of the time for an opening stock of thousands of items.
-- @procedure sp_kartu_stok_taking

-- @step 2027-03-10
-- Unposting reads and removes a document's own shortfalls by its number. The key
-- starts with the item, so that read scanned every shortfall of the shop's history
-- and, as the delete does, locked each one until the commit: every unposting
-- stalled the stations writing a shortfall and grew slower as history grew.
ALTER TABLE `barang_hpp_minus` ADD KEY `notrans` (`notrans`)$$

-- @step 2027-03-15
-- Every party's open credit is kept beside its invoices, so that the credit check of
-- a save reads it by key whatever the party's history: its credit invoices (term
-- other than 1) at their total without freight less every allocation to them. The
-- triggers keep it with every write of the invoices and the allocations; a write
-- that reaches two parties' balances takes them in ascending order, after every
-- other lock of its document (the party rows of a sale or purchase, the invoices of
-- a payment or receipt).
CREATE TABLE `jual_kredit` (
  `idpelanggan` INT(11) NOT NULL,
  `sisa` DECIMAL(30,4) NOT NULL DEFAULT '0.0000',
  PRIMARY KEY (`idpelanggan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE TABLE `beli_kredit` (
  `idsupplier` INT(11) NOT NULL,
  `sisa` DECIMAL(30,4) NOT NULL DEFAULT '0.0000',
  PRIMARY KEY (`idsupplier`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8$$
CREATE OR REPLACE TRIGGER `jual_kredit_tambah` AFTER INSERT ON `jual` FOR EACH ROW
  IF NEW.`idtermin` <> 1 AND NEW.`idpelanggan` IS NOT NULL THEN
    INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
    VALUES (NEW.`idpelanggan`, IFNULL(NEW.`subtotal` - NEW.`disknominal` - NEW.`disknilai`
              - NEW.`diskabcnominal` + NEW.`pajaknominal`, 0)
              - (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `penerimaan_penyelesaian` a WHERE a.`nonota` = NEW.`nonota`))
    ON DUPLICATE KEY UPDATE `sisa` = `sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `jual_kredit_ubah` AFTER UPDATE ON `jual` FOR EACH ROW
  IF (OLD.`idtermin` <> 1 OR NEW.`idtermin` <> 1)
     AND NOT (NEW.`nonota` <=> OLD.`nonota` AND NEW.`idpelanggan` <=> OLD.`idpelanggan`
              AND NEW.`idtermin` <=> OLD.`idtermin` AND NEW.`subtotal` <=> OLD.`subtotal`
              AND NEW.`disknominal` <=> OLD.`disknominal` AND NEW.`disknilai` <=> OLD.`disknilai`
              AND NEW.`diskabcnominal` <=> OLD.`diskabcnominal` AND NEW.`pajaknominal` <=> OLD.`pajaknominal`) THEN
    INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
    SELECT d.`p`, d.`s` FROM (
      SELECT OLD.`idpelanggan` AS `p`, (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `penerimaan_penyelesaian` a
               WHERE a.`nonota` = OLD.`nonota`) - IFNULL(OLD.`subtotal` - OLD.`disknominal` - OLD.`disknilai`
               - OLD.`diskabcnominal` + OLD.`pajaknominal`, 0) AS `s`
       FROM DUAL WHERE OLD.`idtermin` <> 1 AND OLD.`idpelanggan` IS NOT NULL
      UNION ALL
      SELECT NEW.`idpelanggan`, IFNULL(NEW.`subtotal` - NEW.`disknominal` - NEW.`disknilai`
               - NEW.`diskabcnominal` + NEW.`pajaknominal`, 0) - (SELECT IFNULL(SUM(a.`saldo`), 0)
               FROM `penerimaan_penyelesaian` a WHERE a.`nonota` = NEW.`nonota`)
       FROM DUAL WHERE NEW.`idtermin` <> 1 AND NEW.`idpelanggan` IS NOT NULL) d
    ORDER BY d.`p`
    ON DUPLICATE KEY UPDATE `sisa` = `jual_kredit`.`sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `jual_kredit_hapus` AFTER DELETE ON `jual` FOR EACH ROW
  IF OLD.`idtermin` <> 1 AND OLD.`idpelanggan` IS NOT NULL THEN
    INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
    VALUES (OLD.`idpelanggan`, (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `penerimaan_penyelesaian` a
              WHERE a.`nonota` = OLD.`nonota`) - IFNULL(OLD.`subtotal` - OLD.`disknominal` - OLD.`disknilai`
              - OLD.`diskabcnominal` + OLD.`pajaknominal`, 0))
    ON DUPLICATE KEY UPDATE `sisa` = `sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `beli_kredit_tambah` AFTER INSERT ON `beli` FOR EACH ROW
  IF NEW.`idtermin` <> 1 AND NEW.`idsupplier` IS NOT NULL THEN
    INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
    VALUES (NEW.`idsupplier`, IFNULL(NEW.`subtotal` - NEW.`disknominal` - NEW.`disknilai`
              - NEW.`diskabcnominal` + NEW.`pajaknominal`, 0)
              - (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `pembayaran_penyelesaian` a WHERE a.`nofaktur` = NEW.`nofaktur`))
    ON DUPLICATE KEY UPDATE `sisa` = `sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `beli_kredit_ubah` AFTER UPDATE ON `beli` FOR EACH ROW
  IF (OLD.`idtermin` <> 1 OR NEW.`idtermin` <> 1)
     AND NOT (NEW.`nofaktur` <=> OLD.`nofaktur` AND NEW.`idsupplier` <=> OLD.`idsupplier`
              AND NEW.`idtermin` <=> OLD.`idtermin` AND NEW.`subtotal` <=> OLD.`subtotal`
              AND NEW.`disknominal` <=> OLD.`disknominal` AND NEW.`disknilai` <=> OLD.`disknilai`
              AND NEW.`diskabcnominal` <=> OLD.`diskabcnominal` AND NEW.`pajaknominal` <=> OLD.`pajaknominal`) THEN
    INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
    SELECT d.`p`, d.`s` FROM (
      SELECT OLD.`idsupplier` AS `p`, (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `pembayaran_penyelesaian` a
               WHERE a.`nofaktur` = OLD.`nofaktur`) - IFNULL(OLD.`subtotal` - OLD.`disknominal` - OLD.`disknilai`
               - OLD.`diskabcnominal` + OLD.`pajaknominal`, 0) AS `s`
       FROM DUAL WHERE OLD.`idtermin` <> 1 AND OLD.`idsupplier` IS NOT NULL
      UNION ALL
      SELECT NEW.`idsupplier`, IFNULL(NEW.`subtotal` - NEW.`disknominal` - NEW.`disknilai`
               - NEW.`diskabcnominal` + NEW.`pajaknominal`, 0) - (SELECT IFNULL(SUM(a.`saldo`), 0)
               FROM `pembayaran_penyelesaian` a WHERE a.`nofaktur` = NEW.`nofaktur`)
       FROM DUAL WHERE NEW.`idtermin` <> 1 AND NEW.`idsupplier` IS NOT NULL) d
    ORDER BY d.`p`
    ON DUPLICATE KEY UPDATE `sisa` = `beli_kredit`.`sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `beli_kredit_hapus` AFTER DELETE ON `beli` FOR EACH ROW
  IF OLD.`idtermin` <> 1 AND OLD.`idsupplier` IS NOT NULL THEN
    INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
    VALUES (OLD.`idsupplier`, (SELECT IFNULL(SUM(a.`saldo`), 0) FROM `pembayaran_penyelesaian` a
              WHERE a.`nofaktur` = OLD.`nofaktur`) - IFNULL(OLD.`subtotal` - OLD.`disknominal` - OLD.`disknilai`
              - OLD.`diskabcnominal` + OLD.`pajaknominal`, 0))
    ON DUPLICATE KEY UPDATE `sisa` = `sisa` + VALUES(`sisa`);
  END IF$$
-- An allocation counts against the credit invoice it names, if there is one.
CREATE OR REPLACE TRIGGER `penerimaan_kredit_tambah` AFTER INSERT ON `penerimaan_penyelesaian` FOR EACH ROW
  INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
  SELECT f.`idpelanggan`, -IFNULL(NEW.`saldo`, 0) FROM `jual` f
   WHERE f.`nonota` = NEW.`nonota` AND f.`idtermin` <> 1 AND f.`idpelanggan` IS NOT NULL
  ON DUPLICATE KEY UPDATE `sisa` = `jual_kredit`.`sisa` + VALUES(`sisa`)$$
CREATE OR REPLACE TRIGGER `penerimaan_kredit_ubah` AFTER UPDATE ON `penerimaan_penyelesaian` FOR EACH ROW
  IF NOT (NEW.`nonota` <=> OLD.`nonota` AND NEW.`saldo` <=> OLD.`saldo`) THEN
    INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
    SELECT d.`p`, d.`s` FROM (
      SELECT f.`idpelanggan` AS `p`, IFNULL(OLD.`saldo`, 0) AS `s` FROM `jual` f
       WHERE f.`nonota` = OLD.`nonota` AND f.`idtermin` <> 1 AND f.`idpelanggan` IS NOT NULL
      UNION ALL
      SELECT f.`idpelanggan`, -IFNULL(NEW.`saldo`, 0) FROM `jual` f
       WHERE f.`nonota` = NEW.`nonota` AND f.`idtermin` <> 1 AND f.`idpelanggan` IS NOT NULL) d
    ORDER BY d.`p`
    ON DUPLICATE KEY UPDATE `sisa` = `jual_kredit`.`sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `penerimaan_kredit_hapus` AFTER DELETE ON `penerimaan_penyelesaian` FOR EACH ROW
  INSERT INTO `jual_kredit` (`idpelanggan`, `sisa`)
  SELECT f.`idpelanggan`, IFNULL(OLD.`saldo`, 0) FROM `jual` f
   WHERE f.`nonota` = OLD.`nonota` AND f.`idtermin` <> 1 AND f.`idpelanggan` IS NOT NULL
  ON DUPLICATE KEY UPDATE `sisa` = `jual_kredit`.`sisa` + VALUES(`sisa`)$$
CREATE OR REPLACE TRIGGER `pembayaran_kredit_tambah` AFTER INSERT ON `pembayaran_penyelesaian` FOR EACH ROW
  INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
  SELECT f.`idsupplier`, -IFNULL(NEW.`saldo`, 0) FROM `beli` f
   WHERE f.`nofaktur` = NEW.`nofaktur` AND f.`idtermin` <> 1 AND f.`idsupplier` IS NOT NULL
  ON DUPLICATE KEY UPDATE `sisa` = `beli_kredit`.`sisa` + VALUES(`sisa`)$$
CREATE OR REPLACE TRIGGER `pembayaran_kredit_ubah` AFTER UPDATE ON `pembayaran_penyelesaian` FOR EACH ROW
  IF NOT (NEW.`nofaktur` <=> OLD.`nofaktur` AND NEW.`saldo` <=> OLD.`saldo`) THEN
    INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
    SELECT d.`p`, d.`s` FROM (
      SELECT f.`idsupplier` AS `p`, IFNULL(OLD.`saldo`, 0) AS `s` FROM `beli` f
       WHERE f.`nofaktur` = OLD.`nofaktur` AND f.`idtermin` <> 1 AND f.`idsupplier` IS NOT NULL
      UNION ALL
      SELECT f.`idsupplier`, -IFNULL(NEW.`saldo`, 0) FROM `beli` f
       WHERE f.`nofaktur` = NEW.`nofaktur` AND f.`idtermin` <> 1 AND f.`idsupplier` IS NOT NULL) d
    ORDER BY d.`p`
    ON DUPLICATE KEY UPDATE `sisa` = `beli_kredit`.`sisa` + VALUES(`sisa`);
  END IF$$
CREATE OR REPLACE TRIGGER `pembayaran_kredit_hapus` AFTER DELETE ON `pembayaran_penyelesaian` FOR EACH ROW
  INSERT INTO `beli_kredit` (`idsupplier`, `sisa`)
  SELECT f.`idsupplier`, IFNULL(OLD.`saldo`, 0) FROM `beli` f
   WHERE f.`nofaktur` = OLD.`nofaktur` AND f.`idtermin` <> 1 AND f.`idsupplier` IS NOT NULL
  ON DUPLICATE KEY UPDATE `sisa` = `beli_kredit`.`sisa` + VALUES(`sisa`)$$
-- The balances of the invoices as they stand.
-- @procedure sp_kredit_saldo
CALL `sp_kredit_saldo`()$$

-- @step 2027-03-25
-- The margin report by item group reads each warehouse's sales of the period in
-- date order, and the groups the items have in their order, by these keys.
ALTER TABLE `jual` ADD KEY `gudang_periode` (`idgudang`,`tanggal`)$$
ALTER TABLE `barang` ADD KEY `grup` (`grup`)$$

-- @step 2027-03-28
-- The final stock report keeps every item's side of its rows in the station's
-- memory and asks these versions whether that copy is still current. The names of
-- brands, types and categories change `versidata`.`referensi` (rarely written);
-- an item's other columns (category, type, brand, cost, flags, who changed it and
-- when) change its `barang_versi` row, as its prices and units do: the purchase
-- posting writes the cost of every line, and a row per item keeps postings of
-- different items apart. Every write of an item's version now makes it larger
-- than the one it replaces, so the sum of all versions grows with every change,
-- whatever order the writers commit in.
ALTER TABLE `versidata` ADD COLUMN `referensi` BIGINT(20) UNSIGNED NOT NULL DEFAULT 0$$
UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `merk_versidata_tambah` AFTER INSERT ON `merk` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `merk_versidata_ubah` AFTER UPDATE ON `merk` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `merk_versidata_hapus` AFTER DELETE ON `merk` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `tipe_versidata_tambah` AFTER INSERT ON `tipe` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `tipe_versidata_ubah` AFTER UPDATE ON `tipe` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `tipe_versidata_hapus` AFTER DELETE ON `tipe` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `kategori_versidata_tambah` AFTER INSERT ON `kategori` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `kategori_versidata_ubah` AFTER UPDATE ON `kategori` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `kategori_versidata_hapus` AFTER DELETE ON `kategori` FOR EACH ROW
  UPDATE `versidata` SET `referensi` = UUID_SHORT() WHERE `id` = 1$$
CREATE OR REPLACE TRIGGER `barang_versi_ubah` AFTER UPDATE ON `barang` FOR EACH ROW
  IF NOT (NEW.`idkategori` <=> OLD.`idkategori` AND NEW.`idtipe` <=> OLD.`idtipe`
          AND NEW.`idmerk` <=> OLD.`idmerk` AND NEW.`hargapokok` <=> OLD.`hargapokok`
          AND NEW.`berpajak` <=> OLD.`berpajak` AND NEW.`multisatuan` <=> OLD.`multisatuan`
          AND NEW.`konsinyasi` <=> OLD.`konsinyasi` AND NEW.`iduser` <=> OLD.`iduser`
          AND NEW.`tgledit` <=> OLD.`tgledit`) THEN
    INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (NEW.`kodebarang`, UUID_SHORT())
      ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`));
  END IF$$
CREATE OR REPLACE TRIGGER `barang_harga_versi_tambah` AFTER INSERT ON `barang_harga` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (NEW.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`))$$
CREATE OR REPLACE TRIGGER `barang_harga_versi_ubah` AFTER UPDATE ON `barang_harga` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT()),
    (NEW.`kodebarang`, UUID_SHORT()) ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`))$$
CREATE OR REPLACE TRIGGER `barang_harga_versi_hapus` AFTER DELETE ON `barang_harga` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`))$$
CREATE OR REPLACE TRIGGER `barang_satuan_versi_tambah` AFTER INSERT ON `barang_satuan` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (NEW.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`))$$
CREATE OR REPLACE TRIGGER `barang_satuan_versi_ubah` AFTER UPDATE ON `barang_satuan` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT()),
    (NEW.`kodebarang`, UUID_SHORT()) ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`))$$
CREATE OR REPLACE TRIGGER `barang_satuan_versi_hapus` AFTER DELETE ON `barang_satuan` FOR EACH ROW
  INSERT INTO `barang_versi` (`kodebarang`, `versi`) VALUES (OLD.`kodebarang`, UUID_SHORT())
    ON DUPLICATE KEY UPDATE `versi` = GREATEST(`versi` + 1, VALUES(`versi`))$$

-- @step 2027-04-02
-- A stock card from the middle of a month opens with that month's earlier rows
-- summed per item and warehouse: the date key carries the quantities, so those
-- rows are summed from the key alone instead of read one by one.
ALTER TABLE `kartu_stok` DROP KEY `tanggal`, ADD KEY `tanggal` (`tanggal`,`stok_in`,`stok_out`)$$
