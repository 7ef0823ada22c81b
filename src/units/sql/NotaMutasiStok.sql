-- Transfer between warehouses (kind 4).
SELECT m.*, g1.asalgudang AS gudangasal, g2.asalgudang AS gudangtujuan, k.nama AS namakaryawan,
       md.*, b.kode, b.nama AS namabarang, s.satuan
  FROM mutasistok m
  LEFT JOIN mutasistok_detail md ON md.nomutasistok = m.nomutasistok
  LEFT JOIN gudang g1 ON g1.idgudang = m.idgudang_asal
  LEFT JOIN gudang g2 ON g2.idgudang = m.idgudang_tujuan
  LEFT JOIN karyawan k ON k.idkaryawan = m.idkaryawan
  LEFT JOIN barang b ON b.kodebarang = md.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = md.idsatuan
 WHERE m.nomutasistok = :nomor
 ORDER BY md.kodebarang
