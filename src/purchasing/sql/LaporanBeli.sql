-- The purchase list's printed list and its detail report: every line of the
-- period's purchases with its purchase's amounts, supplier, warehouse and term.
-- The period and the sort conditions (on g, b, s) follow.
SELECT bl.`nofaktur`, bl.`nonota`, bl.`idsupplier`, bl.`tanggal`, bl.`subtotal`, bl.`diskpersen`,
       bl.`disknominal`, bl.`disknilai`, bl.`diskabc`, bl.`diskabcnominal`,
       (bl.`diskabcnominal` + bl.`disknilai` + bl.`disknominal`) AS disktotal, bl.`pajakpersen`, bl.`pajaknominal`,
       COALESCE((bl.`subtotal` - (bl.`diskabcnominal` + bl.`disknilai` + bl.`disknominal`) + bl.`pajaknominal`
                 + bl.`biayaangkut`), 0) AS total,
       s.`nama` AS namasupplier, s.`alamat`, bl.`posting`, bl.`pembayaran`, bl.`retur`, bl.`idgudang`,
       g.`asalgudang` AS namagudang, bd.*,
       COALESCE(bd.`qty` * (bd.`hargabeli` - bd.`disknominal` - bd.`disknilai` - bd.`diskabcnominal`), 0) AS subtotalDetail,
       b.`kode`, st.`satuan`, bl.`jatuhtempo`, t.`termin`, t.`hari`, t.`bulan`, t.`tahun`, bl.`biayaangkut`
FROM `beli` bl
LEFT JOIN `belidetail` bd ON bd.`nofaktur` = bl.`nofaktur`
LEFT JOIN `barang` b ON b.`kodebarang` = bd.`kodebarang`
LEFT JOIN `supplier` s ON s.`idsupplier` = bl.`idsupplier`
LEFT JOIN `gudang` g ON g.`idgudang` = bl.`idgudang`
LEFT JOIN `satuan` st ON st.`idsatuan` = bd.`idsatuan`
LEFT JOIN `termin` t ON t.`idtermin` = bl.`idtermin`
