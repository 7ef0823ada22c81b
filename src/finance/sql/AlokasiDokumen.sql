-- The invoices one payment or receipt allocates to.
SELECT DISTINCT a.{Kunci} AS faktur
FROM {Alokasi} a
WHERE a.{KunciDok} = :id AND a.{Kunci} IS NOT NULL
ORDER BY a.{Kunci}
