-- Credit invoices due before a day and not settled (the balance statement inside).
SELECT t.`faktur` AS {Kunci}, p.`nama` AS {NamaPihak}, t.`tanggal`, t.`jatuhtempo`, t.`total`,
       t.`sisa` AS {Sisa}, CONCAT('+', t.`bataswaktu`) AS bataswaktu
FROM ({Saldo}) t
LEFT JOIN {TabelPihak} p ON p.{KunciPihak} = t.`idpihak`
ORDER BY t.`jatuhtempo`, t.`faktur`
