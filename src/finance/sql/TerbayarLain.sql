-- What every other payment or receipt allocated to each of the listed invoices.
SELECT a.{Kunci} AS faktur, SUM(a.`saldo`) AS terbayar
FROM {Alokasi} a
WHERE a.{Kunci} IN ({Daftar})
  AND a.{KunciDok} <> :id
GROUP BY a.{Kunci}
