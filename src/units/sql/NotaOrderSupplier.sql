-- Supplier order (kind 21).
SELECT os.*, s.nama AS namasupplier, s.alamat, k.nama AS namakaryawan,
       osd.kodebarang, b.nama AS namabarang, osd.qty, osd.hargabeli,
       osd.diskpersen AS diskpersendtl, osd.disknilai AS disknilaidtl, osd.diskabc AS diskabcdtl,
       osd.disknominal AS disknominaldtl, osd.diskabcnominal AS diskabcnominaldtl,
       b.kode
  FROM ordersupplier os
  LEFT JOIN ordersupplierdetail osd ON osd.nomor = os.nomor
  LEFT JOIN supplier s ON s.idsupplier = os.idsupplier
  LEFT JOIN karyawan k ON k.idkaryawan = os.idkaryawan
  LEFT JOIN barang b ON b.kodebarang = osd.kodebarang
 WHERE os.nomor = :nomor
 ORDER BY osd.nourut
