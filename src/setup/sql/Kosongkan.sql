-- Empties the master and document tables and writes the seed rows of a new
-- store database. The callers wrap it in SET FOREIGN_KEY_CHECKS=0/1. The two
-- seed users' password digests are bound as :pwdadmin and :pwdkasir: this
-- script carries no password.
TRUNCATE TABLE `barang`;
TRUNCATE TABLE `barang_harga`;
TRUNCATE TABLE `barang_satuan`;
TRUNCATE TABLE `gudang`;
TRUNCATE TABLE `barang_stok`;
TRUNCATE TABLE `beli`;
TRUNCATE TABLE `belidetail`;
TRUNCATE TABLE `jabatan`;
TRUNCATE TABLE `jenistransaksi`;
TRUNCATE TABLE `pelanggan`;
TRUNCATE TABLE `user_level`;
TRUNCATE TABLE `user`;
TRUNCATE TABLE `jual`;
TRUNCATE TABLE `satuan`;
TRUNCATE TABLE `jualdetail`;
TRUNCATE TABLE `kartu_stok`;
TRUNCATE TABLE `karyawan`;
TRUNCATE TABLE `kategori`;
TRUNCATE TABLE `mutasistok`;
TRUNCATE TABLE `mutasistok_detail`;
TRUNCATE TABLE `setting`;
TRUNCATE TABLE `stoktaking`;
TRUNCATE TABLE `stoktaking_detail`;
TRUNCATE TABLE `stoktaking_tipe`;
TRUNCATE TABLE `supplier`;
TRUNCATE TABLE `tempnomor`;
TRUNCATE TABLE `termin`;
TRUNCATE TABLE `bank`;
TRUNCATE TABLE `pembayaran`;
TRUNCATE TABLE `pembayaran_penyelesaian`;
TRUNCATE TABLE `pembayaran_terbayar`;
TRUNCATE TABLE `penerimaan`;
TRUNCATE TABLE `penerimaan_penyelesaian`;
TRUNCATE TABLE `penerimaan_terbayar`;
TRUNCATE TABLE `user_hakakses`;
TRUNCATE TABLE `settingakun`;
-- Emptying fires no trigger: the stations' copies of the items are told here,
-- and the parties' kept open credit is summed afresh.
TRUNCATE TABLE `barang_versi`;
UPDATE `versidata` SET `barang` = UUID_SHORT(), `satuan` = UUID_SHORT(), `referensi` = UUID_SHORT() WHERE `id` = 1;
CALL `sp_kredit_saldo`();

INSERT INTO `gudang` (`idgudang`, `asalgudang`) VALUES
  (1, 'Etalase'),
  (2, 'Gudang Stok');
COMMIT;

INSERT INTO `jenistransaksi` (`id`, `jenistransaksi`) VALUES
  (1, 'Penjualan'),
  (2, 'Pembelian'),
  (3, 'Mutasi Barang'),
  (4, 'Penyesuaian'),
  (5, 'Retur Beli'),
  (6, 'Retur Jual'),
  (7, 'Pengembalian ke Supplier'),
  (8, 'Penukaran dari Supplier'),
  (9, 'Pengembalian dari Pelanggan'),
  (10, 'Penukaran ke Pelanggan');
COMMIT;

INSERT INTO `pelanggan` (`idpelanggan`, `noktp`, `nama`, `jeniskelamin`, `alamat`, `telp`, `pekerjaan`, `idharga`,
                         `maxpiutang`, `tgledit`) VALUES
  (1, 'Umum', 'Pelanggan Umum', 'Laki-laki', 'Umum', '0', 'Umum', 1, 0, NULL);
COMMIT;

INSERT INTO `user_level` (`idlevel`, `namalevel`) VALUES
  (1, 'Administrator'),
  (2, 'Kasir');
COMMIT;

INSERT INTO `user` (`iduser`, `uname`, `nama`, `idkaryawan`, `pwd`, `idlevel`, `aktif`, `tgledit`) VALUES
  (1, 'admin', 'Administrator', NULL, :pwdadmin, 1, 1, NOW()),
  (2, 'kasir', 'Kasir', NULL, :pwdkasir, 2, 1, NOW());
COMMIT;

INSERT INTO `stoktaking_tipe` (`id`, `tipe`) VALUES
  (1, 'Stok Awal'),
  (2, 'Adjusment'),
  (3, 'Hilang'),
  (4, 'Ralat'),
  (5, 'Stok Opname'),
  (6, 'Retur Beli'),
  (7, 'Retur Jual');
COMMIT;

INSERT INTO `tempnomor` (`idnomor`, `tabel`, `noakhir`, `prefix`) VALUES
  (1, 'jual', 0, 'JL'),
  (2, 'beli', 0, 'BL'),
  (3, 'penyesuaian', 0, 'ST'),
  (4, 'mutasi', 0, 'MT'),
  (5, 'returjual', 0, 'RJ'),
  (6, 'returbeli', 0, 'RB'),
  (7, 'PenjualanPOS', 0, 'JP'),
  (8, 'SuratJalan', 0, 'SJ'),
  (9, 'PembayaranHutang', 0, 'PH'),
  (10, 'PenerimaanPiutang', 0, 'PP'),
  (11, 'Barang', 0, 'B'),
  (12, 'TukarPelanggan', 0, 'PBB'),
  (13, 'TukarSupplier', 0, 'PBS');
COMMIT;

INSERT INTO `termin` (`idtermin`, `termin`, `hari`, `bulan`, `tahun`) VALUES
  (1, 'Tunai', 0, 0, 0),
  (2, 'Kredit 3 Hari', 3, 0, 0),
  (3, 'Kredit 7 Hari', 7, 0, 0),
  (4, 'Kredit 14 Hari', 14, 0, 0),
  (5, 'Kredit 1 Bulan', 0, 1, 0),
  (6, 'Kredit 3 Bulan', 0, 3, 0),
  (7, 'Kredit 6 Bulan', 0, 6, 0),
  (8, 'Kredit 1 Tahun', 0, 0, 1);
COMMIT;

INSERT INTO `settingakun` (`idsetting`, `nama`, `kodeakun`) VALUES
  (1, 'Akun kas', '1111'),
  (2, 'Persediaan barang dagang (akun persediaan)', '1151'),
  (3, 'Modal (akun modal)', '311'),
  (4, 'Piutang dagang (akun piutang)', '1131'),
  (5, 'Pendapatan penjualan barang dagang (akun pendapatan)', '411'),
  (6, 'Biaya HPP (Akun biaya hpp)', '511'),
  (7, 'Hutang Dagang (Akun Hutang)', '211'),
  (8, 'Potongan Penjualan Barang Dagang (akun pot. penjualan)', '414'),
  (9, 'Potongan Pembelian (akun pot. pembelian)', '516'),
  (10, 'Retur Pembelian (Akun retur beli)', '517'),
  (11, 'Retur Penjualan (AKun retur jual)', '514');
COMMIT;
