-- Item label (kind 20): the item with its highest selling price.
SELECT b.*, IFNULL((SELECT MAX(h.hargajual) FROM barang_harga h WHERE h.kodebarang = b.kodebarang), 0) AS harga
  FROM barang b
 WHERE b.kodebarang = :nomor
