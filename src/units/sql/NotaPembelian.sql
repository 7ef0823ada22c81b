-- Purchase (kind 2). The lines add up to the stored subtotal, and
-- subtotal - disktotal + pajaknominal + biayaangkut = totalbeli.
SELECT b.nofaktur, b.nonota, b.idsupplier, b.tanggal, b.memo, b.diskpersen,
       b.diskpersen / 100 * b.subtotal AS disknominal,
       b.disknilai,
       b.disknominal + b.disknilai + b.diskabcnominal AS disktotal,
       IFNULL(b.subtotal - b.diskpersen / 100 * b.subtotal - b.disknilai, 0) AS total,
       s.nama AS namasupplier, s.alamat,
       b.posting, b.pembayaran, b.retur, b.idgudang, g.asalgudang AS namagudang,
       b.subtotal, b.diskpersen, b.disknominal, b.disknilai, b.diskabc, b.diskabcnominal,
       b.pajakpersen, b.pajaknominal,
       b.subtotal - b.disknominal - b.disknilai - b.diskabcnominal + b.pajaknominal + b.biayaangkut AS totalbeli,
       b1.kode,
       bd.*,
       bd.qty * (bd.hargabeli - bd.diskabcnominal - bd.disknilai - bd.disknominal) AS subtotal,
       st.satuan,
       b.jatuhtempo,
       t.termin, t.hari, t.bulan, t.tahun,
       b.biayaangkut
  FROM beli b
  LEFT JOIN belidetail bd ON bd.nofaktur = b.nofaktur
  LEFT JOIN barang b1 ON b1.kodebarang = bd.kodebarang
  LEFT JOIN supplier s ON s.idsupplier = b.idsupplier
  LEFT JOIN gudang g ON g.idgudang = b.idgudang
  LEFT JOIN satuan st ON st.idsatuan = bd.idsatuan
  LEFT JOIN termin t ON t.idtermin = b.idtermin
 WHERE b.nofaktur = :nomor
 ORDER BY bd.nourut
