-- Member card (kind 14).
SELECT p.*, LPAD(p.idpelanggan, 5, '0') AS nocard
  FROM pelanggan p
 WHERE p.idpelanggan = :id
