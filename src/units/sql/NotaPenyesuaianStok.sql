-- Stock adjustment (kind 3).
SELECT st.*, tp.tipe, b.kode, sd.*, g.asalgudang, s.satuan
  FROM stoktaking st
  LEFT JOIN stoktaking_detail sd ON sd.nostoktaking = st.nostoktaking
  LEFT JOIN barang b ON b.kodebarang = sd.kodebarang
  LEFT JOIN stoktaking_tipe tp ON tp.id = st.idtipe
  LEFT JOIN gudang g ON g.idgudang = sd.idgudang
  LEFT JOIN satuan s ON s.idsatuan = sd.idsatuan
 WHERE st.nostoktaking = :nomor
 ORDER BY sd.nourut
