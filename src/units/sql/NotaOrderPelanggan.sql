-- Customer order (kind 22): each line with its unit and amount. The lines
-- add up to subtotal, subtotal - disktotal + pajaknominal = total, and what is still
-- owed is total - (bayar - kembalian).
SELECT op.*, pl.nama AS namapelanggan, pl.noktp, pl.alamat, k.nama AS namakaryawan,
       opd.kodebarang, b.nama AS namabarang, opd.qty, opd.hargajual,
       opd.diskpersen AS diskpersendtl, opd.disknilai AS disknilaidtl, opd.diskabc AS diskabcdtl,
       opd.disknominal AS disknominaldtl, opd.diskabcnominal AS diskabcnominaldtl,
       b.kode, st.satuan,
       opd.qty * (opd.hargajual - (opd.disknominal + opd.disknilai + opd.diskabcnominal)) AS subtotalperitem,
       op.disknominal + op.disknilai + op.diskabcnominal AS disktotal,
       op.subtotal - (op.disknominal + op.disknilai + op.diskabcnominal) + op.pajaknominal AS total,
       op.subtotal - (op.disknominal + op.disknilai + op.diskabcnominal) + op.pajaknominal
         - (op.bayar - op.kembalian) AS kurangbayar
  FROM orderpelanggan op
  LEFT JOIN orderpelanggandetail opd ON opd.nomor = op.nomor
  LEFT JOIN pelanggan pl ON pl.idpelanggan = op.idpelanggan
  LEFT JOIN karyawan k ON k.idkaryawan = op.idkaryawan
  LEFT JOIN barang b ON b.kodebarang = opd.kodebarang
  LEFT JOIN satuan st ON st.idsatuan = opd.idsatuan
 WHERE op.nomor = :nomor
 ORDER BY opd.nourut
