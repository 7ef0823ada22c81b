-- Purchase return (kind 6).
SELECT rb.*, k.nama AS namakaryawan, g.asalgudang, b.tanggal AS tanggalbeli,
       sp.nama AS namasupplier, sp.alamat, bg.kode,
       rbd.noreturbeli, rbd.kodebarang, bg.nama AS namabarang, rbd.qty, rbd.idsatuan, s.satuan
  FROM returbeli rb
  LEFT JOIN returbeli_detail rbd ON rbd.noreturbeli = rb.noreturbeli
  LEFT JOIN karyawan k ON k.idkaryawan = rb.idkaryawan
  LEFT JOIN gudang g ON g.idgudang = rb.idgudang
  LEFT JOIN beli b ON b.nofaktur = rb.nofaktur
  LEFT JOIN supplier sp ON sp.idsupplier = b.idsupplier
  LEFT JOIN barang bg ON bg.kodebarang = rbd.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = rbd.idsatuan
 WHERE rb.noreturbeli = :nomor
 ORDER BY rbd.kodebarang
