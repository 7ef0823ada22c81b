-- Customer order (kind 22).
SELECT op.*, pl.nama AS namapelanggan, pl.noktp, pl.alamat, k.nama AS namakaryawan,
       opd.kodebarang, b.nama AS namabarang, opd.qty, opd.hargajual,
       opd.diskpersen AS diskpersendtl, opd.disknilai AS disknilaidtl, opd.diskabc AS diskabcdtl,
       opd.disknominal AS disknominaldtl, opd.diskabcnominal AS diskabcnominaldtl,
       b.kode
  FROM orderpelanggan op
  LEFT JOIN orderpelanggandetail opd ON opd.nomor = op.nomor
  LEFT JOIN pelanggan pl ON pl.idpelanggan = op.idpelanggan
  LEFT JOIN karyawan k ON k.idkaryawan = op.idkaryawan
  LEFT JOIN barang b ON b.kodebarang = opd.kodebarang
 WHERE op.nomor = :nomor
 ORDER BY opd.nourut
