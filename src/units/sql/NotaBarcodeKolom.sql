-- Barcode labels prepared by the barcode window (kind 17 with a template given).
SELECT * FROM kolombarcode
