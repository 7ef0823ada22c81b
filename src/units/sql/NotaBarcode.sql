-- Barcode labels of one item (kind 17 without prepared label rows): three labels.
SELECT kode, barcode, nama FROM barang WHERE kodebarang = :nomor
UNION ALL
SELECT kode, barcode, nama FROM barang WHERE kodebarang = :nomor
UNION ALL
SELECT kode, barcode, nama FROM barang WHERE kodebarang = :nomor
