-- Cashier shift closing (kind 15): only a closing of the server's current day.
SELECT lk.*, u.nama, ud.nama AS diberikankepada
  FROM lapkasir lk
  LEFT JOIN `user` u ON u.iduser = lk.iduser
  LEFT JOIN `user` ud ON ud.iduser = lk.userdiberi
 WHERE DATE(lk.tanggal) = :hari AND lk.id = :nomor
 ORDER BY lk.tanggal DESC
 LIMIT 1
