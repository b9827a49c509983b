create table `target_db`.`EMP_DATA` (
`ID` bigint not null ,
`LINE_NO` bigint not null ,
`AMOUNT` decimal(12,2) DEFAULT '0' ,
`RATE` varchar(255),
`RATIO` double,
`SCORE` float,
`CODE` char(3) DEFAULT 'ABC' ,
`NCODE` char(2),
`NAME` varchar(100) DEFAULT 'O\'Brien' ,
`FIRST NAME` varchar(50),
`CREATED` datetime,
`UPDATED` datetime(6),
`EVENT_TZ` datetime(3),
`EVENT_LTZ` datetime(6),
`NOTES` longtext,
`NNOTES` longtext,
`PHOTO` longblob,
`LEGACY` longblob,
`LEGACY_RAW` longblob,
`GUID` varbinary(2000),
`FLAG` bigint DEFAULT '1' ,
`QTY` bigint DEFAULT '0' ,
`PRICE` decimal(38,2),
`RID` varchar(255),
`DOC` varchar(255),
`PERIOD` varchar(255),
`A_COLUMN_NAME_THAT_IS_FAR_TOO_LONG_FOR_MYSQL_BECAUSE_IT_HAS_SEVE` varchar(20),
CONSTRAINT pk_EMP_DATA PRIMARY KEY(`ID`,`LINE_NO`)
) default charset utf8mb4 COLLATE utf8mb4_general_ci
create unique index UX_NAME on `target_db`.`EMP_DATA` (`NAME`)
create index IX_CREATED on `target_db`.`EMP_DATA` (`CREATED`,`CODE`)
create index IXSCORE on `target_db`.`EMP_DATA` (`SCORE`)
create index IX_LONG on `target_db`.`EMP_DATA` (`A_COLUMN_NAME_THAT_IS_FAR_TOO_LONG_FOR_MYSQL_BECAUSE_IT_HAS_SEVE`)
