-- Customer exchange (kind 12): one row per line, the returned goods first, then
-- the replacement goods, each by line number.
SELECT x.*, pl.nama AS namapelanggan, pl.alamat, k.nama AS namakaryawan,
       gb.asalgudang AS gudangbs, gs.asalgudang AS gudangstandart,
       d.bagian, d.kodebarang, b.kode, b.nama AS namabarang, d.nourut, d.idsatuan, s.satuan,
       d.qty, d.harga, d.memo AS memobarang, d.qty * d.harga AS subtotal
  FROM penukaran_pelanggan x
  JOIN (SELECT 1 AS urutan, 'Pengembalian' AS bagian, bs.* FROM penukaran_pelanggan_bs bs
         WHERE bs.nopenukaranpelanggan = :nomor
        UNION ALL
        SELECT 2, 'Penukaran', st.* FROM penukaran_pelanggan_standart st
         WHERE st.nopenukaranpelanggan = :nomor) d ON d.nopenukaranpelanggan = x.nopenukaranpelanggan
  LEFT JOIN pelanggan pl ON pl.idpelanggan = x.idpelanggan
  LEFT JOIN karyawan k ON k.idkaryawan = x.idkaryawan
  LEFT JOIN gudang gb ON gb.idgudang = x.idgudangbs
  LEFT JOIN gudang gs ON gs.idgudang = x.idgudangstandart
  LEFT JOIN barang b ON b.kodebarang = d.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = d.idsatuan
 WHERE x.nopenukaranpelanggan = :nomor
 ORDER BY d.urutan, d.nourut
