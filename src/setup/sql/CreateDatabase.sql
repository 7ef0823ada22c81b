-- Schema of a new store database: the 51 base tables in their current form.
-- Tables added since the first release come from the dated upgrade steps, which
-- run right after this script during creation. No "IF NOT EXISTS": creating over
-- an existing database must stop at its first table and change nothing there.
SET FOREIGN_KEY_CHECKS=0;

CREATE TABLE `applog` (
  `aid` INT(10) UNSIGNED NOT NULL AUTO_INCREMENT,
  `aname` VARCHAR(20) NOT NULL DEFAULT '',
  `aver` VARCHAR(10) NOT NULL DEFAULT '',
  `adate` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  `alog` TEXT,
  `aupdate` TIMESTAMP NULL DEFAULT NULL,
  `h` CHAR(32) DEFAULT NULL,
  PRIMARY KEY (`aid`),
  KEY `adate` (`adate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `bank` (
  `idbank` INT(11) NOT NULL AUTO_INCREMENT,
  `namabank` VARCHAR(30) DEFAULT NULL,
  `alamat` VARCHAR(100) DEFAULT NULL,
  `telp` VARCHAR(20) DEFAULT NULL,
  `keterangan` TEXT,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `norekening` VARCHAR(30) DEFAULT NULL,
  `kodeakun` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`idbank`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `barang` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `kode` VARCHAR(20) NOT NULL,
  `Barcode` VARCHAR(50) DEFAULT NULL,
  `nama` VARCHAR(50) DEFAULT NULL,
  `memo` TEXT,
  `grup` ENUM('Barang','Jasa') DEFAULT NULL,
  `idkategori` INT(11) DEFAULT NULL,
  `idtipe` INT(11) DEFAULT NULL,
  `idmerk` INT(11) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `hargapokok` DECIMAL(11,0) DEFAULT NULL COMMENT 'Harga Pokok Penjualan / HPP',
  `berpajak` TINYINT(4) DEFAULT '0',
  `multisatuan` TINYINT(4) DEFAULT '0',
  `konsinyasi` TINYINT(4) DEFAULT '0',
  `tutup` TINYINT(4) DEFAULT '0',
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `bonus` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`kodebarang`),
  UNIQUE KEY `kode` (`kode`),
  UNIQUE KEY `kode_2` (`kode`),
  KEY `idmerk` (`idmerk`),
  KEY `idmerk_2` (`idmerk`),
  KEY `barang_fk` (`idtipe`),
  KEY `barang_fk1` (`idkategori`),
  KEY `barang_fk2` (`idsatuan`),
  CONSTRAINT `barang_fk` FOREIGN KEY (`idtipe`) REFERENCES `tipe` (`idtipe`),
  CONSTRAINT `barang_fk1` FOREIGN KEY (`idkategori`) REFERENCES `kategori` (`idkategori`),
  CONSTRAINT `barang_fk3` FOREIGN KEY (`idmerk`) REFERENCES `merk` (`idmerk`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `barang_harga` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idharga` INT(11) NOT NULL,
  `hargajual` DECIMAL(19,4) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  PRIMARY KEY (`kodebarang`,`idharga`),
  CONSTRAINT `barang_harga_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `barang_harga_pelanggan` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idpelanggan` INT(11) NOT NULL,
  `hargajual` DOUBLE(19,4) DEFAULT '0.0000',
  `idsatuan` INT(11) DEFAULT NULL,
  PRIMARY KEY (`kodebarang`,`idpelanggan`),
  UNIQUE KEY `kodebarang` (`kodebarang`,`idpelanggan`,`idsatuan`),
  KEY `barang_harga_pelanggan_pelanggan` (`idpelanggan`),
  CONSTRAINT `barang_harga_pelanggan_barang` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `barang_harga_pelanggan_pelanggan` FOREIGN KEY (`idpelanggan`) REFERENCES `pelanggan` (`idpelanggan`) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `barang_satuan` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `jumlahkonv` DECIMAL(19,4) DEFAULT '1.0000',
  `idsatuan_konv` INT(11) NOT NULL,
  `jumlahasli` DECIMAL(19,4) DEFAULT '0.0000',
  `idsatuan_asli` INT(11) NOT NULL,
  PRIMARY KEY (`kodebarang`,`idsatuan_konv`),
  CONSTRAINT `barang_satuan_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `barang_stok` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  PRIMARY KEY (`kodebarang`,`idgudang`),
  KEY `idrak` (`idgudang`),
  KEY `kodebarang` (`kodebarang`),
  CONSTRAINT `barang_stok_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `barang_stok_fk1` FOREIGN KEY (`idgudang`) REFERENCES `gudang` (`idgudang`) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `beli` (
  `nofaktur` VARCHAR(20) NOT NULL,
  `nonota` VARCHAR(30) DEFAULT NULL,
  `tanggal` DATE DEFAULT NULL,
  `idsupplier` INT(11) NOT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `idgudang` INT(11) DEFAULT NULL,
  `idtermin` INT(11) DEFAULT NULL,
  `jatuhtempo` DATETIME DEFAULT NULL,
  `subtotal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `disknilai` DECIMAL(19,4) DEFAULT '0.0000',
  `diskabc` VARCHAR(20) DEFAULT '0',
  `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `pajakpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `pajaknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `memo` TEXT,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(4) DEFAULT '0',
  `pembayaran` TINYINT(4) DEFAULT '0',
  `retur` TINYINT(4) DEFAULT '0',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  `biayaangkut` DECIMAL(19,4) DEFAULT '0.0000',
  PRIMARY KEY (`nofaktur`),
  KEY `idsupplier` (`idsupplier`),
  KEY `beli_idgudang` (`idgudang`),
  CONSTRAINT `beli_idgudang` FOREIGN KEY (`idgudang`) REFERENCES `gudang` (`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `belidetail` (
  `nofaktur` VARCHAR(20) NOT NULL,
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
  `hargajual` DECIMAL(19,4) DEFAULT '0.0000',
  `memo` VARCHAR(50) DEFAULT NULL,
  `hargajual_lama` DECIMAL(19,4) DEFAULT '0.0000',
  `status` ENUM('-','Bonus','TT') DEFAULT '-',
  `kadaluarsa` DATE DEFAULT NULL,
  PRIMARY KEY (`nofaktur`,`kodebarang`),
  KEY `belidetail_fk` (`kodebarang`),
  CONSTRAINT `belidetail_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `gudang` (
  `idgudang` INT(11) NOT NULL AUTO_INCREMENT,
  `asalgudang` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `import` (
  `kode` INT(11) NOT NULL,
  `nama` VARCHAR(200) DEFAULT NULL,
  `merk` VARCHAR(100) DEFAULT NULL,
  `hargapokok` DOUBLE(15,3) DEFAULT NULL,
  `hargajual` DOUBLE(15,3) DEFAULT NULL,
  `supplier` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`kode`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8 PACK_KEYS=0;

CREATE TABLE `jabatan` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(50) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `jenistransaksi` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `jenistransaksi` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `jual` (
  `nonota` VARCHAR(20) NOT NULL,
  `nofaktur` VARCHAR(20) DEFAULT NULL,
  `tanggal` DATE DEFAULT NULL, -- a date and time since the step of 20 February 2018
  `idkaryawan` INT(11) DEFAULT NULL,
  `idpelanggan` INT(11) DEFAULT NULL,
  `idgudang` INT(11) DEFAULT NULL,
  `idtermin` INT(11) DEFAULT NULL,
  `jatuhtempo` DATETIME DEFAULT NULL,
  `subtotal` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'subtotal merupakan jumlah harga bersih belum dikurangi diskon dan potongan lain',
  `diskpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `disknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `disknilai` DECIMAL(19,4) DEFAULT '0.0000',
  `pajakpersen` DECIMAL(19,4) DEFAULT '0.0000',
  `pajaknominal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskabc` VARCHAR(20) DEFAULT '0',
  `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `memo` TEXT,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(4) DEFAULT '0',
  `penerimaan` TINYINT(4) DEFAULT '0',
  `retur` TINYINT(4) DEFAULT '0',
  `pembulatan` DECIMAL(19,4) DEFAULT '0.0000',
  `bayar` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan berapa uang yang diberikan oleh pelanggan(belum dikurangi diskon)',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  `jenisbayar` ENUM('cash','non cash') DEFAULT 'cash',
  `nokartu` VARCHAR(30) DEFAULT NULL,
  `idbank` INT(11) DEFAULT NULL,
  `poin` INT(11) DEFAULT '0',
  `kembalian` DECIMAL(19,4) DEFAULT '0.0000' COMMENT 'hanya untuk catatan, jika ingin mengetahui nilai pembayaran maka pakai kembalian + subtotal',
  `dari` TINYINT(1) DEFAULT '1' COMMENT 'pencatatan dari transaksi pos (1) atau penjualan (2)',
  `idjenisbayar` INT(11) DEFAULT NULL COMMENT 'menyimpan dari kartu kredit atau dari debit card dll',
  `biayaangkut` DECIMAL(19,4) DEFAULT '0.0000',
  PRIMARY KEY (`nonota`),
  UNIQUE KEY `nofaktur` (`nofaktur`),
  KEY `idpelanggan` (`idpelanggan`),
  KEY `idoperator` (`iduser`),
  KEY `idgudang` (`idgudang`),
  KEY `jual_karyawan` (`idkaryawan`),
  KEY `jual_termin` (`idtermin`),
  CONSTRAINT `jual_fk` FOREIGN KEY (`idkaryawan`) REFERENCES `karyawan` (`idkaryawan`),
  CONSTRAINT `jual_karyawan` FOREIGN KEY (`idkaryawan`) REFERENCES `karyawan` (`idkaryawan`),
  CONSTRAINT `jual_fk1` FOREIGN KEY (`idtermin`) REFERENCES `termin` (`idtermin`),
  CONSTRAINT `jual_termin` FOREIGN KEY (`idtermin`) REFERENCES `termin` (`idtermin`),
  CONSTRAINT `jual_fk1_new` FOREIGN KEY (`iduser`) REFERENCES `user` (`iduser`),
  CONSTRAINT `jual_fk2_new` FOREIGN KEY (`idgudang`) REFERENCES `gudang` (`idgudang`),
  CONSTRAINT `jual_fk_new` FOREIGN KEY (`idpelanggan`) REFERENCES `pelanggan` (`idpelanggan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `jualdetail` (
  `nonota` VARCHAR(20) NOT NULL,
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
  `status` ENUM('-','Bonus') DEFAULT '-',
  `konsinyasi` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`nonota`,`nourut`),
  KEY `kodebarang` (`kodebarang`),
  KEY `idsatuan` (`idsatuan`),
  CONSTRAINT `jualdetail_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `jualdetail_fk1_new` FOREIGN KEY (`idsatuan`) REFERENCES `satuan` (`idsatuan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `kartu_stok` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `kodetransaksi` VARCHAR(20) NOT NULL,
  `tanggal` DATETIME NOT NULL,
  `stok_in` DECIMAL(19,4) DEFAULT '0.0000',
  `harga_in` DECIMAL(19,4) DEFAULT '0.0000',
  `stok_out` DECIMAL(19,4) DEFAULT '0.0000',
  `harga_out` DECIMAL(19,4) DEFAULT '0.0000',
  `jenistransaksi` INT(11) DEFAULT NULL,
  `harga_saldo` DECIMAL(19,4) DEFAULT '0.0000',
  `iduser` INT(11) DEFAULT NULL,
  PRIMARY KEY (`kodebarang`,`idgudang`,`nourut`),
  KEY `jenistransaksi` (`jenistransaksi`),
  CONSTRAINT `kartu_stok_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `kartu_stok_fk1` FOREIGN KEY (`jenistransaksi`) REFERENCES `jenistransaksi` (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `karyawan` (
  `idkaryawan` INT(11) NOT NULL AUTO_INCREMENT,
  `nik` VARCHAR(20) NOT NULL,
  `noktp` VARCHAR(30) DEFAULT NULL,
  `nama` VARCHAR(40) DEFAULT NULL,
  `jnskelamin` ENUM('Laki-laki','Perempuan') DEFAULT NULL,
  `alamat` VARCHAR(100) DEFAULT NULL,
  `notelp` VARCHAR(20) DEFAULT NULL,
  `idjabatan` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `tptlahir` VARCHAR(30) DEFAULT ' ',
  `tgllahir` DATE DEFAULT NULL,
  `goldarah` VARCHAR(2) DEFAULT ' ',
  PRIMARY KEY (`idkaryawan`),
  UNIQUE KEY `nik` (`nik`),
  UNIQUE KEY `noktp` (`noktp`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `kategori` (
  `idkategori` INT(11) NOT NULL AUTO_INCREMENT,
  `tipe` ENUM('Barang','Jasa') DEFAULT NULL,
  `KodeKategori` VARCHAR(10) DEFAULT NULL,
  `kategori` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`idkategori`),
  UNIQUE KEY `KodeKategori` (`KodeKategori`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `merk` (
  `idmerk` INT(11) NOT NULL AUTO_INCREMENT,
  `merk` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idmerk`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `mutasistok` (
  `nomutasistok` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `idgudang_asal` INT(11) DEFAULT NULL,
  `idgudang_tujuan` INT(11) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(4) DEFAULT '0',
  PRIMARY KEY (`nomutasistok`),
  KEY `idgudang_asal` (`idgudang_asal`),
  KEY `idgudang_tujuan` (`idgudang_tujuan`),
  CONSTRAINT `mutasistok_fk` FOREIGN KEY (`idgudang_asal`) REFERENCES `gudang` (`idgudang`),
  CONSTRAINT `mutasistok_fk1` FOREIGN KEY (`idgudang_tujuan`) REFERENCES `gudang` (`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `mutasistok_detail` (
  `nomutasistok` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  PRIMARY KEY (`nomutasistok`,`kodebarang`),
  KEY `kodebarang` (`kodebarang`),
  CONSTRAINT `mutasistok_detail_fk` FOREIGN KEY (`nomutasistok`) REFERENCES `mutasistok` (`nomutasistok`),
  CONSTRAINT `mutasistok_detail_fk1` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `pelanggan` (
  `idpelanggan` INT(11) NOT NULL AUTO_INCREMENT,
  `noktp` VARCHAR(30) NOT NULL,
  `nama` VARCHAR(50) DEFAULT NULL,
  `jeniskelamin` ENUM('Laki-laki','Perempuan') DEFAULT NULL,
  `alamat` VARCHAR(100) DEFAULT NULL,
  `telp` VARCHAR(20) DEFAULT NULL,
  `pekerjaan` VARCHAR(50) DEFAULT NULL,
  `idharga` INT(11) DEFAULT '1',
  `maxpiutang` DECIMAL(19,4) DEFAULT '0.0000',
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `member` INT(1) NOT NULL DEFAULT '0',
  `diskon_persen` DECIMAL(19,4) NOT NULL DEFAULT '0.0000',
  `hitungpoin` TINYINT(1) DEFAULT '0',
  `totalpoin` INT(11) DEFAULT '0',
  PRIMARY KEY (`idpelanggan`),
  UNIQUE KEY `kode` (`noktp`),
  UNIQUE KEY `noktp` (`noktp`),
  UNIQUE KEY `noktp_2` (`noktp`),
  UNIQUE KEY `noktp_3` (`noktp`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `pembayaran` (
  `idpembayaran` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `idsupplier` INT(11) DEFAULT NULL,
  `noreferensi` VARCHAR(30) DEFAULT NULL,
  `memo` TEXT,
  `posting` TINYINT(4) DEFAULT '1',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idpembayaran`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `pembayaran_penyelesaian` (
  `idpembayaran` VARCHAR(20) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `tipetransaksi` ENUM('Invoice','A/P C/N') DEFAULT 'Invoice',
  `nofaktur` VARCHAR(20) DEFAULT NULL,
  `saldo` DECIMAL(19,4) DEFAULT '0.0000',
  `bayar` DECIMAL(19,4) DEFAULT '0.0000',
  `sisa` DECIMAL(19,4) DEFAULT '0.0000',
  PRIMARY KEY (`idpembayaran`,`nourut`),
  KEY `pembayaran_penyelesaian_fk` (`nofaktur`),
  CONSTRAINT `pembayaran_penyelesaian_fk` FOREIGN KEY (`nofaktur`) REFERENCES `beli` (`nofaktur`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `pembayaran_terbayar` (
  `idpembayaran` VARCHAR(20) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `saldo` DECIMAL(19,4) DEFAULT '0.0000',
  `metodebayar` ENUM('B/G','Cash','Cek','Transfer') DEFAULT NULL,
  `nomordokumen` VARCHAR(30) DEFAULT NULL,
  `tgldokumen` DATE DEFAULT NULL,
  `idbank` INT(11) DEFAULT NULL,
  PRIMARY KEY (`idpembayaran`,`nourut`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penerimaan` (
  `idpenerimaan` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `idpelanggan` INT(11) DEFAULT NULL,
  `noreferensi` VARCHAR(30) DEFAULT NULL,
  `memo` TEXT,
  `posting` TINYINT(4) DEFAULT '1',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idpenerimaan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penerimaan_penyelesaian` (
  `idpenerimaan` VARCHAR(20) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `tipetransaksi` ENUM('Invoice','A/P C/N') DEFAULT 'Invoice',
  `nonota` VARCHAR(20) DEFAULT NULL,
  `saldo` DECIMAL(19,4) DEFAULT '0.0000',
  `bayar` DECIMAL(19,4) DEFAULT '0.0000',
  `sisa` DECIMAL(19,4) DEFAULT '0.0000',
  PRIMARY KEY (`idpenerimaan`,`nourut`),
  KEY `penerimaan_penyelesaian_fk` (`nonota`),
  CONSTRAINT `penerimaan_penyelesaian_fk` FOREIGN KEY (`nonota`) REFERENCES `jual` (`nonota`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penerimaan_terbayar` (
  `idpenerimaan` VARCHAR(20) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `saldo` DECIMAL(19,4) DEFAULT '0.0000',
  `metodebayar` ENUM('B/G','Cash','Cek','Transfer') DEFAULT NULL,
  `nomordokumen` VARCHAR(30) DEFAULT NULL,
  `tgldokumen` DATE DEFAULT NULL,
  `idbank` INT(11) DEFAULT NULL,
  PRIMARY KEY (`idpenerimaan`,`nourut`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penukaran_pelanggan` (
  `nopenukaranpelanggan` VARCHAR(20) NOT NULL,
  `nopenjualan` VARCHAR(20) DEFAULT NULL,
  `idpelanggan` INT(11) DEFAULT NULL,
  `pengembalian` TINYINT(1) DEFAULT NULL,
  `tglpengembalian` DATE DEFAULT NULL,
  `penukaran` TINYINT(1) DEFAULT NULL,
  `tglpenukaran` DATE DEFAULT NULL,
  `idgudangstandart` INT(11) DEFAULT NULL,
  `idgudangbs` INT(11) DEFAULT NULL,
  `catatan` TEXT,
  `idkaryawan` INT(11) DEFAULT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(1) DEFAULT '1',
  PRIMARY KEY (`nopenukaranpelanggan`),
  KEY `idpelanggan` (`idpelanggan`),
  KEY `idgudangstandart` (`idgudangstandart`),
  KEY `idgudangbs` (`idgudangbs`),
  KEY `idkaryawan` (`idkaryawan`),
  KEY `iduser` (`iduser`),
  KEY `nopenjualan` (`nopenjualan`),
  CONSTRAINT `penukaran_pelanggan_pelanggan` FOREIGN KEY (`idpelanggan`) REFERENCES `pelanggan` (`idpelanggan`),
  CONSTRAINT `penukaran_pelanggan_gudangbs` FOREIGN KEY (`idgudangbs`) REFERENCES `gudang` (`idgudang`),
  CONSTRAINT `penukaran_pelanggan_karyawan` FOREIGN KEY (`idkaryawan`) REFERENCES `karyawan` (`idkaryawan`),
  CONSTRAINT `penukaran_pelanggan_user` FOREIGN KEY (`iduser`) REFERENCES `user` (`iduser`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penukaran_pelanggan_bs` (
  `nopenukaranpelanggan` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `nourut` INT(11) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `harga` DECIMAL(19,4) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`nopenukaranpelanggan`,`kodebarang`),
  KEY `nopenukaranpelanggan` (`nopenukaranpelanggan`),
  KEY `kodebarang` (`kodebarang`),
  KEY `idsatuan` (`idsatuan`),
  CONSTRAINT `penukaran_pelanggan_bs_header` FOREIGN KEY (`nopenukaranpelanggan`) REFERENCES `penukaran_pelanggan` (`nopenukaranpelanggan`) ON DELETE CASCADE,
  CONSTRAINT `penukaran_pelanggan_bs_barang` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`),
  CONSTRAINT `penukaran_pelanggan_bs_satuan` FOREIGN KEY (`idsatuan`) REFERENCES `satuan` (`idsatuan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penukaran_pelanggan_standart` (
  `nopenukaranpelanggan` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `nourut` INT(11) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `harga` DECIMAL(19,4) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`nopenukaranpelanggan`,`kodebarang`),
  KEY `nopenukaranpelanggan` (`nopenukaranpelanggan`),
  KEY `kodebarang` (`kodebarang`),
  KEY `idsatuan` (`idsatuan`),
  CONSTRAINT `penukaran_pelanggan_standart_header` FOREIGN KEY (`nopenukaranpelanggan`) REFERENCES `penukaran_pelanggan` (`nopenukaranpelanggan`) ON DELETE CASCADE,
  CONSTRAINT `penukaran_pelanggan_standart_barang` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`),
  CONSTRAINT `penukaran_pelanggan_standart_satuan` FOREIGN KEY (`idsatuan`) REFERENCES `satuan` (`idsatuan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penukaran_supplier` (
  `nopenukaransupplier` VARCHAR(20) NOT NULL,
  `nopembelian` VARCHAR(20) DEFAULT NULL,
  `idsupplier` INT(11) DEFAULT NULL,
  `pengembalian` TINYINT(1) DEFAULT NULL,
  `tglpengembalian` DATE DEFAULT NULL,
  `penukaran` TINYINT(1) DEFAULT NULL,
  `tglpenukaran` DATE DEFAULT NULL,
  `idgudangstandart` INT(11) DEFAULT NULL,
  `idgudangbs` INT(11) DEFAULT NULL,
  `catatan` TEXT,
  `idkaryawan` INT(11) DEFAULT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(1) DEFAULT '1',
  PRIMARY KEY (`nopenukaransupplier`),
  KEY `idsupplier` (`idsupplier`),
  KEY `idgudangstandart` (`idgudangstandart`),
  KEY `idgudangbs` (`idgudangbs`),
  KEY `idkaryawan` (`idkaryawan`),
  KEY `iduser` (`iduser`),
  KEY `nopembelian` (`nopembelian`),
  CONSTRAINT `penukaran_supplier_supplier` FOREIGN KEY (`idsupplier`) REFERENCES `supplier` (`idsupplier`),
  CONSTRAINT `penukaran_supplier_gudangbs` FOREIGN KEY (`idgudangbs`) REFERENCES `gudang` (`idgudang`),
  CONSTRAINT `penukaran_supplier_karyawan` FOREIGN KEY (`idkaryawan`) REFERENCES `karyawan` (`idkaryawan`),
  CONSTRAINT `penukaran_supplier_user` FOREIGN KEY (`iduser`) REFERENCES `user` (`iduser`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penukaran_supplier_bs` (
  `nopenukaransupplier` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `nourut` INT(11) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `harga` DECIMAL(19,4) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`nopenukaransupplier`,`kodebarang`),
  KEY `nopenukaransupplier` (`nopenukaransupplier`),
  KEY `kodebarang` (`kodebarang`),
  KEY `idsatuan` (`idsatuan`),
  CONSTRAINT `penukaran_supplier_bs_header` FOREIGN KEY (`nopenukaransupplier`) REFERENCES `penukaran_supplier` (`nopenukaransupplier`) ON DELETE CASCADE,
  CONSTRAINT `penukaran_supplier_bs_barang` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`),
  CONSTRAINT `penukaran_supplier_bs_satuan` FOREIGN KEY (`idsatuan`) REFERENCES `satuan` (`idsatuan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `penukaran_supplier_standart` (
  `nopenukaransupplier` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `nourut` INT(11) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `harga` DECIMAL(19,4) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`nopenukaransupplier`,`kodebarang`),
  KEY `nopenukaransupplier` (`nopenukaransupplier`),
  KEY `kodebarang` (`kodebarang`),
  KEY `idsatuan` (`idsatuan`),
  CONSTRAINT `penukaran_supplier_standart_header` FOREIGN KEY (`nopenukaransupplier`) REFERENCES `penukaran_supplier` (`nopenukaransupplier`) ON DELETE CASCADE,
  CONSTRAINT `penukaran_supplier_standart_barang` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`),
  CONSTRAINT `penukaran_supplier_standart_satuan` FOREIGN KEY (`idsatuan`) REFERENCES `satuan` (`idsatuan`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `returbeli` (
  `noreturbeli` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `nofaktur` VARCHAR(20) DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `idgudang` INT(11) DEFAULT NULL,
  `memo` TEXT,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(4) DEFAULT NULL,
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`noreturbeli`),
  KEY `returbeli_fk` (`nofaktur`),
  KEY `returbeli_idgudang` (`idgudang`),
  CONSTRAINT `returbeli_fk` FOREIGN KEY (`nofaktur`) REFERENCES `beli` (`nofaktur`),
  CONSTRAINT `returbeli_idgudang` FOREIGN KEY (`idgudang`) REFERENCES `gudang` (`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `returbeli_detail` (
  `noreturbeli` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`noreturbeli`,`kodebarang`),
  KEY `returbeli_detail_fk` (`kodebarang`),
  KEY `noreturbeli` (`noreturbeli`),
  CONSTRAINT `returbeli_detail_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `returbeli_detail_noreturbeli` FOREIGN KEY (`noreturbeli`) REFERENCES `returbeli` (`noreturbeli`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `returjual` (
  `noreturjual` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `nonota` VARCHAR(20) DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `idgudangretur` INT(11) DEFAULT NULL,
  `memo` TEXT,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(4) DEFAULT NULL,
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`noreturjual`),
  KEY `nonota` (`nonota`),
  KEY `idgudangretur` (`idgudangretur`),
  CONSTRAINT `returjual_fk` FOREIGN KEY (`nonota`) REFERENCES `jual` (`nonota`),
  CONSTRAINT `returjual_idgudangretur` FOREIGN KEY (`idgudangretur`) REFERENCES `gudang` (`idgudang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `returjual_detail` (
  `noreturjual` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `qty` DECIMAL(19,4) DEFAULT '0.0000',
  `idsatuan` INT(11) DEFAULT NULL,
  `memo` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`noreturjual`,`kodebarang`),
  KEY `kodebarang` (`kodebarang`),
  KEY `noreturjual` (`noreturjual`),
  CONSTRAINT `returjual_detail_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `returjual_detail_noreturjual` FOREIGN KEY (`noreturjual`) REFERENCES `returjual` (`noreturjual`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `satuan` (
  `idsatuan` INT(11) NOT NULL AUTO_INCREMENT,
  `kode` VARCHAR(5) DEFAULT NULL,
  `satuan` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idsatuan`),
  UNIQUE KEY `kode` (`kode`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `setting` (
  `nama` VARCHAR(20) NOT NULL,
  `nilai` BLOB,
  PRIMARY KEY (`nama`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `settingakun` (
  `idsetting` INT(11) NOT NULL,
  `nama` VARCHAR(80) DEFAULT '',
  `kodeakun` VARCHAR(10) DEFAULT NULL,
  PRIMARY KEY (`idsetting`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `stoktaking` (
  `nostoktaking` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `idtipe` INT(11) DEFAULT NULL,
  `memo` VARCHAR(100) DEFAULT NULL,
  `total` DECIMAL(19,4) DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  `posting` TINYINT(4) DEFAULT '0',
  `posting_ak` TINYINT(1) DEFAULT '0',
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`nostoktaking`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `stoktaking_detail` (
  `nostoktaking` VARCHAR(20) NOT NULL,
  `nourut` INT(11) DEFAULT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  `qty` DECIMAL(19,4) DEFAULT NULL,
  `idsatuan` INT(11) DEFAULT NULL,
  `harga` DECIMAL(19,4) DEFAULT NULL,
  `memo` VARCHAR(50) DEFAULT NULL,
  `kadaluarsa` DATE DEFAULT NULL,
  PRIMARY KEY (`nostoktaking`,`kodebarang`,`idgudang`),
  KEY `kodebarang` (`kodebarang`),
  KEY `idgudang` (`idgudang`),
  CONSTRAINT `stoktaking_detail_fk` FOREIGN KEY (`kodebarang`) REFERENCES `barang` (`kodebarang`) ON UPDATE CASCADE,
  CONSTRAINT `stoktaking_detail_fk1` FOREIGN KEY (`idgudang`) REFERENCES `gudang` (`idgudang`),
  CONSTRAINT `stoktaking_detail_nostoktaking` FOREIGN KEY (`nostoktaking`) REFERENCES `stoktaking` (`nostoktaking`) ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `stoktaking_tipe` (
  `id` INT(11) NOT NULL,
  `tipe` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `supplier` (
  `idsupplier` INT(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(50) DEFAULT NULL,
  `alamat` VARCHAR(200) DEFAULT NULL,
  `penanggungjawab` VARCHAR(30) DEFAULT NULL,
  `hppenanggungjawab` VARCHAR(20) DEFAULT NULL,
  `telp` VARCHAR(20) DEFAULT NULL,
  `fax` VARCHAR(20) DEFAULT NULL,
  `maxhutang` DECIMAL(19,4) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`idsupplier`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `tempnomor` (
  `idnomor` INT(11) NOT NULL AUTO_INCREMENT,
  `tabel` VARCHAR(20) DEFAULT NULL,
  `noakhir` INT(11) DEFAULT NULL,
  `prefix` VARCHAR(5) DEFAULT NULL,
  PRIMARY KEY (`idnomor`),
  UNIQUE KEY `prefix` (`prefix`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `termin` (
  `idtermin` INT(11) NOT NULL AUTO_INCREMENT,
  `termin` VARCHAR(20) DEFAULT NULL,
  `hari` INT(11) DEFAULT '0',
  `bulan` INT(11) DEFAULT '0',
  `tahun` INT(11) DEFAULT '0',
  PRIMARY KEY (`idtermin`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `tipe` (
  `idtipe` INT(11) NOT NULL AUTO_INCREMENT,
  `tipe` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idtipe`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `user` (
  `iduser` INT(11) NOT NULL AUTO_INCREMENT,
  `uname` VARCHAR(20) DEFAULT NULL,
  `nama` VARCHAR(40) DEFAULT NULL,
  `idkaryawan` INT(11) DEFAULT NULL,
  `pwd` VARCHAR(50) DEFAULT NULL,
  `idlevel` INT(11) NOT NULL,
  `aktif` TINYINT(4) DEFAULT '1',
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`iduser`),
  UNIQUE KEY `uname` (`uname`),
  KEY `idlevel` (`idlevel`),
  CONSTRAINT `user_fk` FOREIGN KEY (`idlevel`) REFERENCES `user_level` (`idlevel`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `user_hakakses` (
  `idlevel` INT(11) NOT NULL DEFAULT '0',
  `idmenu` INT(11) NOT NULL,
  `status` TINYINT(1) DEFAULT '0',
  `tambah` TINYINT(1) DEFAULT '0',
  `ubah` TINYINT(1) DEFAULT '0',
  `hapus` TINYINT(1) DEFAULT '0',
  `cetak` TINYINT(1) DEFAULT '0',
  PRIMARY KEY (`idlevel`,`idmenu`),
  KEY `idmenu` (`idmenu`),
  KEY `idlevel` (`idlevel`),
  CONSTRAINT `user_hakakses_fk` FOREIGN KEY (`idlevel`) REFERENCES `user_level` (`idlevel`) ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

CREATE TABLE `user_level` (
  `idlevel` INT(11) NOT NULL AUTO_INCREMENT,
  `namalevel` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idlevel`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8;

SET FOREIGN_KEY_CHECKS=1;
