-- Sales return (kind 5).
SELECT rj.*, k.nama AS namakaryawan, g.asalgudang, j.tanggal AS tanggaljual,
       p.nama AS namapelanggan, p.alamat, b.kode,
       rjd.noreturjual, rjd.kodebarang, b.nama AS namabarang, rjd.qty, rjd.idsatuan, s.satuan
  FROM returjual rj
  LEFT JOIN returjual_detail rjd ON rjd.noreturjual = rj.noreturjual
  LEFT JOIN karyawan k ON k.idkaryawan = rj.idkaryawan
  LEFT JOIN gudang g ON g.idgudang = rj.idgudangretur
  LEFT JOIN jual j ON j.nonota = rj.nonota
  LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan
  LEFT JOIN barang b ON b.kodebarang = rjd.kodebarang
  LEFT JOIN satuan s ON s.idsatuan = rjd.idsatuan
 WHERE rj.noreturjual = :nomor
 ORDER BY rjd.kodebarang
