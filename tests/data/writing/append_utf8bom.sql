insert into `shop`.`orders` (`ID`,`ID_0`,`PRICE`,`ORDERED`) 
  values (1,'O\'Neil :p_ID_0 \\ 日本',12.50,str_to_date('31/01/2020 10:30','%d/%m/%Y %H:%i')) ;
insert into `shop`.`orders` (`ID`,`ID_0`,`PRICE`,`ORDERED`) 
  values (2,'null',null,null) ;
insert into `shop`.`orders` (`ID`,`ID_0`,`PRICE`,`ORDERED`) 
  values (3,'\'&amp',-7,str_to_date('05/03/2021 23:59','%d/%m/%Y %H:%i')) ;
