-- Supplier order (kind 21): each line with its unit and amount. The lines
-- add up to subtotal, subtotal - disktotal + pajaknominal = total, and what is still
-- owed is total - (bayar - kembalian).
SELECT os.*, s.nama AS namasupplier, s.alamat, k.nama AS namakaryawan,
       osd.kodebarang, b.nama AS namabarang, osd.qty, osd.hargabeli,
       osd.diskpersen AS diskpersendtl, osd.disknilai AS disknilaidtl, osd.diskabc AS diskabcdtl,
       osd.disknominal AS disknominaldtl, osd.diskabcnominal AS diskabcnominaldtl,
       b.kode, st.satuan,
       osd.qty * (osd.hargabeli - (osd.disknominal + osd.disknilai + osd.diskabcnominal)) AS subtotalperitem,
       os.disknominal + os.disknilai + os.diskabcnominal AS disktotal,
       os.subtotal - (os.disknominal + os.disknilai + os.diskabcnominal) + os.pajaknominal AS total,
       os.subtotal - (os.disknominal + os.disknilai + os.diskabcnominal) + os.pajaknominal
         - (os.bayar - os.kembalian) AS kurangbayar
  FROM ordersupplier os
  LEFT JOIN ordersupplierdetail osd ON osd.nomor = os.nomor
  LEFT JOIN supplier s ON s.idsupplier = os.idsupplier
  LEFT JOIN karyawan k ON k.idkaryawan = os.idkaryawan
  LEFT JOIN barang b ON b.kodebarang = osd.kodebarang
  LEFT JOIN satuan st ON st.idsatuan = osd.idsatuan
 WHERE os.nomor = :nomor
 ORDER BY osd.nourut
