INSERT INTO `shop`.`orders` (`ID`,`ID_0`,`PRICE`,`ORDERED`)
VALUES (1,'O\'Neil :p_ID_0 \\ 日本',12.50,str_to_date('31/01/2020 10:30','%d/%m/%Y %H:%i'))
ON DUPLICATE KEY UPDATE `ID_0`='O\'Neil :p_ID_0 \\ 日本',`PRICE`=12.50,`ORDERED`=str_to_date('31/01/2020 10:30','%d/%m/%Y %H:%i');
INSERT INTO `shop`.`orders` (`ID`,`ID_0`,`PRICE`,`ORDERED`)
VALUES (2,'null',null,null)
ON DUPLICATE KEY UPDATE `ID_0`='null',`PRICE`=null,`ORDERED`=null;
INSERT INTO `shop`.`orders` (`ID`,`ID_0`,`PRICE`,`ORDERED`)
VALUES (3,'\'&amp',-7,str_to_date('05/03/2021 23:59','%d/%m/%Y %H:%i'))
ON DUPLICATE KEY UPDATE `ID_0`='\'&amp',`PRICE`=-7,`ORDERED`=str_to_date('05/03/2021 23:59','%d/%m/%Y %H:%i');
