-- Each query returns one text per fault.
-- A flag that disagrees with the allocations.
SELECT CONCAT('flag ', f.{Kunci}, ' = ', f.{Flag})
FROM {Faktur} f
WHERE f.{Flag} <> EXISTS (SELECT 1 FROM {Alokasi} a WHERE a.{Kunci} = f.{Kunci});
-- Allocations and means of payment that do not add up.
SELECT CONCAT('sum ', d.{KunciDok}, ': ', IFNULL(x.s, 0), ' <> ', IFNULL(y.s, 0))
FROM {Tabel} d
LEFT JOIN (SELECT {KunciDok} k, SUM(`saldo`) s FROM {Alokasi} GROUP BY {KunciDok}) x ON x.k = d.{KunciDok}
LEFT JOIN (SELECT {KunciDok} k, SUM(`saldo`) s FROM {Terbayar} GROUP BY {KunciDok}) y ON y.k = d.{KunciDok}
WHERE IFNULL(x.s, 0) <> IFNULL(y.s, 0);
-- Line numbers that are not 1..n.
SELECT CONCAT('nourut ', t.k, ' ', t.tabel)
FROM (SELECT {KunciDok} k, 'alokasi' tabel, COUNT(*) n, MIN(`nourut`) lo, MAX(`nourut`) hi FROM {Alokasi} GROUP BY {KunciDok}
      UNION ALL
      SELECT {KunciDok}, 'terbayar', COUNT(*), MIN(`nourut`), MAX(`nourut`) FROM {Terbayar} GROUP BY {KunciDok}) t
WHERE t.lo <> 1 OR t.hi <> t.n;
-- Lines without their header.
SELECT CONCAT('orphan ', a.{KunciDok})
FROM {Alokasi} a LEFT JOIN {Tabel} d ON d.{KunciDok} = a.{KunciDok}
WHERE d.{KunciDok} IS NULL
