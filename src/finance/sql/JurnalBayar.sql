-- Supplier payments or customer receipts, locked in key order: the whole amount
-- of each is the sum of its means of payment.
SELECT d.{KunciDok} AS notrans, d.`noreferensi` AS nobukti, d.`tanggal`, d.`posting`, d.`posting_ak` AS flag,
       d.`nojurnal`,
       (SELECT IFNULL(SUM(t.`saldo`), 0) FROM {Terbayar} t WHERE t.{KunciDok} = d.{KunciDok}) AS nominal
FROM {Tabel} d
WHERE d.{KunciDok} IN ({Daftar})
ORDER BY d.{KunciDok}
FOR UPDATE
